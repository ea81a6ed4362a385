/*
 * Builds the meter as a sprite with its progress timer as a tagged child. The timer is looked up
 * by that tag for each read or write, so no pointer to it is kept.
 */
#include "common/MeterSprite.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Pictures.h"
#include "engine/ui/ProgressTimer.h"

MeterSprite* MeterSprite::create(const char* backFrame, const char* barFrame)
{
    return eng::createAutoreleased<MeterSprite>(backFrame, barFrame);
}

bool MeterSprite::init(const char* backFrame, const char* barFrame)
{
    if (!backFrame || !barFrame) {
        ENG_LOGW("MeterSprite", "a meter needs a background and a bar frame");
        return false;
    }
    // Both pictures are found before the base sprite is set up, so a missing one fails early.
    eng::SpriteFrame* back = eng::Pictures::findFrameFirst(backFrame);
    eng::Sprite* barSprite = eng::Sprite::createWithSpriteFrameName(barFrame);
    if (!back || !barSprite) return false;
    if (!eng::Sprite::init(back)) return false;

    eng::ProgressTimer* bar = eng::ProgressTimer::create(barSprite);
    if (!bar) return false;
    bar->setType(eng::ProgressTimerType::Bar);
    // Midpoint x 0 pins the bar to its left edge; the change rate lets only its width grow.
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(0);
    const eng::Size size = getContentSize();
    bar->setPosition(size.width / 2, size.height / 2);
    addChild(bar, 0, kTagProgress);
    return true;
}

eng::ProgressTimer* MeterSprite::getProgress() const
{
    return dynamic_cast<eng::ProgressTimer*>(getChildByTag(kTagProgress));
}

void MeterSprite::setPercentage(float percentage)
{
    // 130 is stored as 100 and -5 as 0.
    if (eng::ProgressTimer* bar = getProgress()) bar->setPercentage(std::clamp(percentage, 0.0f, 100.0f));
}

float MeterSprite::getPercentage() const
{
    eng::ProgressTimer* bar = getProgress();
    return bar ? bar->getPercentage() : 0.0f;
}
