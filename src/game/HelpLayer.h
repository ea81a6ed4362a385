// The two help pages opened from the title screen, over a background of
// their own.
#pragma once

#include "game/HelpPagesLayer.h"

class HelpLayer : public HelpPagesLayer {
public:
    static HelpLayer* create();
    using HelpPagesLayer::init;
    bool init() override;
    const char* getClassName() const override { return "HelpLayer"; }

protected:
    // The title's icon ad comes back.
    void willRemoveHelp() override;
};
