// BtnSprite: a button picture with a highlight overlay (pressed look) and a
// lock overlay (not yet playable); changeMode shows at most one of them.
#pragma once

#include "common/BaseSprite.h"

class BtnSprite : public BaseSprite {
public:
    // Fixed to int: modes come in as plain numbers, and unknown ones are valid (they show no overlay).
    enum BtnMode : int {
        kBtnModeNormal = 0,
        kBtnModeHighlight = 1,
        kBtnModeLock = 2,
    };

    // Sheet frames for the button and its two overlays, at (x, y) with the
    // sprite's default anchor. A missing overlay frame leaves that overlay out.
    static BtnSprite* create(const char* frame, const char* highlightFrame, const char* lockFrame, float x, float y);
    bool init(const char* frame, const char* highlightFrame, const char* lockFrame, float x, float y);

    BtnMode getBtnMode() const { return btnMode_; }
    // Highlight shows the highlight overlay, lock the lock overlay; normal
    // and any other value neither.
    void changeMode(BtnMode mode);

    BaseSprite* getHighlightSprite() const { return highlight_; }
    BaseSprite* getLockSprite() const { return lock_; }

    const char* getClassName() const override { return "BtnSprite"; }

private:
    using BaseSprite::init;

    BtnMode btnMode_ = kBtnModeNormal;
    BaseSprite* highlight_ = nullptr;  // children, owned through the tree
    BaseSprite* lock_ = nullptr;
};
