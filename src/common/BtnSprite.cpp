/*
 * Builds a button picture with optional overlays as hidden child sprites, which changeMode then
 * shows or hides.
 */
#include "common/BtnSprite.h"

#include "engine/scene/Pictures.h"

namespace {
constexpr const char* kLockMark = "main_select_btn_lock.png";
constexpr eng::Color3B kHighlightTint{100, 100, 100};
}  // namespace

BtnSprite* BtnSprite::create(const char* frame, const char* highlightFrame, const char* lockFrame, float x, float y)
{
    return eng::createAutoreleased<BtnSprite>(frame, highlightFrame, lockFrame, x, y);
}

bool BtnSprite::init(const char* frame, const char* highlightFrame, const char* lockFrame, float x, float y)
{
    eng::SpriteFrame* picture = frame ? eng::Pictures::findFrameFirst(frame) : nullptr;
    if (!picture || !eng::Sprite::init(picture)) return false;
    setFields(x, y, 0, 0);
    setPosition(x, y);

    // Overlays are placed in the button's own space, from its lower left corner. BaseSprite
    // anchors them at bottom centre, so on a button 80 wide they stand at x 40 with their lower
    // edges on the button's.
    const float middle = getContentSize().width / 2;
    if (highlightFrame && (highlight_ = BaseSprite::create(highlightFrame, middle, 0, 0, 0))) {
        highlight_->setColor(kHighlightTint);
        highlight_->setVisible(false);
        addChild(highlight_);
    }
    // A missing lock frame leaves lock_ null, which changeMode checks for. A missing lock mark
    // only leaves the overlay without it.
    if (lockFrame && (lock_ = BaseSprite::create(lockFrame, middle, 0, 0, 0))) {
        if (eng::Sprite* mark = eng::Sprite::create(kLockMark)) {
            const eng::Size size = lock_->getContentSize();
            mark->setPosition(size.width / 2, size.height / 2);
            lock_->addChild(mark);
        }
        lock_->setVisible(false);
        addChild(lock_);
    }
    return true;
}

// The mode is stored even when its overlay does not exist.
void BtnSprite::changeMode(BtnMode mode)
{
    btnMode_ = mode;
    if (highlight_) highlight_->setVisible(mode == kBtnModeHighlight);
    if (lock_) lock_->setVisible(mode == kBtnModeLock);
}
