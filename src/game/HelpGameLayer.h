// The two help pages opened from the pause overlay, over it.
#pragma once

#include "game/HelpPagesLayer.h"

class HelpGameLayer : public HelpPagesLayer {
public:
    // Above the pause overlay (-141) and its menu.
    static constexpr int kPriority = -143;

    static HelpGameLayer* create();
    using HelpPagesLayer::init;
    bool init() override;
    const char* getClassName() const override { return "HelpGameLayer"; }
};
