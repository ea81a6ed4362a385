// MeterSprite: a horizontal progress bar. The sprite shows the meter's
// background frame; a bar-type progress timer over it (child tag 1) fills
// from the left edge to the right with the percentage.
#pragma once

#include "engine/scene/Sprite.h"

namespace eng {
class ProgressTimer;
}

class MeterSprite : public eng::Sprite {
public:
    static constexpr int kTagProgress = 1;

    // Both frame names are needed; null when either is missing.
    static MeterSprite* create(const char* backFrame, const char* barFrame);
    bool init(const char* backFrame, const char* barFrame);

    eng::ProgressTimer* getProgress() const;
    // Clamped to 0..100.
    void setPercentage(float percentage);
    // 0 when there is no progress timer.
    float getPercentage() const;

    const char* getClassName() const override { return "MeterSprite"; }

private:
    using eng::Sprite::init;
};
