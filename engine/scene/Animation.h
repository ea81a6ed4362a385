// Frame animations: a list of sprite frames with a delay per frame, and the
// action that plays one on a sprite.
#pragma once

#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/SpriteFrame.h"

namespace eng {

class Animation : public Ref {
public:
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops = 1);
    static Animation* create() { return create({}, 0); }

    void addSpriteFrame(SpriteFrame* frame);
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delay_; }
    void setDelayPerUnit(float delay) { delay_ = delay; }
    unsigned getLoops() const { return loops_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    // Whether the sprite goes back to its earlier frame when the animation ends.
    bool getRestoreOriginalFrame() const { return restore_; }
    void setRestoreOriginalFrame(bool restore) { restore_ = restore; }
    float getDuration() const { return delay_ * frames_.size() * loops_; }

private:
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
    bool restore_ = false;
};

class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animate* clone() const override;
    // The same frames backwards.
    Animate* reverse() const override;
    Animation* getAnimation() const { return animation_.get(); }

private:
    explicit Animate(Animation* animation);
    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> original_;
    int lastIndex_ = -1;
};

}  // namespace eng
