/*
 * Reads the stage's state for the Wednesday tests, answering null or false when the item layer or
 * menu is missing.
 */
#include "stage_wednesday/WednesdayFixture.h"

#include "engine/ui/Menu.h"
#include "item/ItemLayer.h"

ItemInfo* WednesdayFixture::held(int index) const
{
    return items() ? items()->getItemInfo(index) : nullptr;
}

bool WednesdayFixture::sceneTouchesOn() const
{
    eng::Menu* arrows = StageLayer::getMenu(stage(), StageLayer::kMainMenuTag);
    return arrows && arrows->isEnabled();
}
