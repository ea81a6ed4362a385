/*
 * Builds the help pages at kPriority; init fails if either step does.
 */
#include "game/HelpGameLayer.h"

HelpGameLayer* HelpGameLayer::create()
{
    return eng::createAutoreleased<HelpGameLayer>();
}

bool HelpGameLayer::init()
{
    return ModalLayer::init(kPriority) && initPages();
}
