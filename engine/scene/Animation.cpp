/*
 * Plays a list of sprite frames on a sprite. Starting remembers the picture shown, each update
 * turns progress 0..1 into a frame index and touches the sprite only when that index changes, and
 * stopping can put the remembered picture back. On a target that is not a sprite, updates do
 * nothing.
 */
#include "engine/scene/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Sprite.h"

namespace eng {

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops)
{
    auto* animation = new Animation();
    for (SpriteFrame* frame : frames) animation->addSpriteFrame(frame);
    animation->delay_ = delayPerUnit;
    animation->loops_ = loops;
    animation->autorelease();
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame)
{
    // Null entries are skipped, because update hands its entry to the sprite unchecked.
    if (frame) frames_.emplace_back(frame);
}

// Reads the duration through the pointer at once, so animation must not be null; create checks
// that.
Animate::Animate(Animation* animation) : ActionInterval(animation->getDuration()), animation_(animation) {}

Animate* Animate::create(Animation* animation)
{
    if (!animation) return nullptr;
    auto* animate = new Animate(animation);
    animate->autorelease();
    return animate;
}

void Animate::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Matches no index, so the first update shows its picture even when that is frame 0.
    lastIndex_ = -1;
    auto* sprite = dynamic_cast<Sprite*>(target);
    original_ = sprite ? sprite->displayFrame() : nullptr;
}

void Animate::stop()
{
    auto* sprite = dynamic_cast<Sprite*>(target_);
    // Needs target_, so the restore comes before the base class's stop.
    if (sprite && animation_->getRestoreOriginalFrame() && original_) sprite->setDisplayFrame(original_.get());
    ActionInterval::stop();
}

void Animate::update(float t)
{
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const auto& frames = animation_->getFrames();
    if (!sprite || frames.empty()) return;
    const std::size_t count = frames.size();
    const unsigned loops = std::max(1u, animation_->getLoops());
    // t is a float: 0.1 s into three frames of 0.1 s puts the position at
    // 0.99999994, not 1; without the allowance each picture would show a
    // frame late.
    double position = t * static_cast<double>(count * loops);
    // With three frames and two loops, t = 0.5 gives step 3, which is frame 0 of the second loop.
    // At t = 1 the position is 6; the cap makes it 5, so the action ends on the last frame instead
    // of wrapping to the first.
    std::size_t step = std::min(static_cast<std::size_t>(std::floor(position + 1e-4)), count * loops - 1);
    int index = static_cast<int>(step % count);
    if (index == lastIndex_) return;
    lastIndex_ = index;
    sprite->setDisplayFrame(frames[static_cast<std::size_t>(index)].get());
}

Animate* Animate::clone() const
{
    // The copy gets its own frame list but points to the same SpriteFrame objects.
    std::vector<SpriteFrame*> frames;
    for (const auto& frame : animation_->getFrames()) frames.push_back(frame.get());
    Animation* copy = Animation::create(frames, animation_->getDelayPerUnit(), animation_->getLoops());
    copy->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    return create(copy);
}

Animate* Animate::reverse() const
{
    std::vector<SpriteFrame*> frames;
    for (auto it = animation_->getFrames().rbegin(); it != animation_->getFrames().rend(); ++it)
        frames.push_back(it->get());
    Animation* reversed = Animation::create(frames, animation_->getDelayPerUnit(), animation_->getLoops());
    // create does not take this flag, so it is carried over separately.
    reversed->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    return create(reversed);
}

}  // namespace eng
