/*
 * Turns the progress of an action into changes to a node. Timed actions that alter the node fix
 * their starting value in startWithTarget(), and each update(t) then sets a value computed afresh
 * from it, so rounding does not build up from frame to frame. Instant actions ignore the argument
 * and do their whole work in one update(). Updates that touch the node check target_ first and do
 * nothing when it is null.
 */
#include "engine/actions/Basic.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace eng {

namespace {

// Rounds to the nearest value instead of cutting off: from 0 to 255 at t = 0.5 gives 127.5, stored
// as 128. There is no clamp, so t has to stay within 0 to 1 for the result to fit a byte.
uint8_t lerpByte(uint8_t from, uint8_t to, float t)
{
    return static_cast<uint8_t>(std::lround(from + (static_cast<float>(to) - from) * t));
}

uint8_t clampByte(float value)
{
    // The limits are written as long because std::clamp needs all its arguments to have the type
    // that lround returns.
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}
}  // namespace

MoveTo* MoveTo::create(float duration, Vec2 position) { return autoreleased(new MoveTo(duration, position)); }

void MoveTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Read at the start, not in create(), so a move that follows another in a sequence sets off
    // from where the node then stands.
    start_ = target->getPosition();
}

void MoveTo::update(float t)
{
    // From (10, 0) to (30, 0), t = 0.25 gives (15, 0). The position is set outright, so a change
    // made to it elsewhere during the move is overwritten.
    if (target_) target_->setPosition(start_ + (end_ - start_) * t);
}

MoveBy* MoveBy::create(float duration, Vec2 delta) { return autoreleased(new MoveBy(duration, delta)); }

void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveBy::update(float t)
{
    if (target_) target_->setPosition(start_ + delta_ * t);
}

ScaleTo* ScaleTo::create(float duration, float x, float y) { return autoreleased(new ScaleTo(duration, x, y)); }

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t)
{
    if (!target_) return;
    target_->setScaleX(startX_ + (endX_ - startX_) * t);
    target_->setScaleY(startY_ + (endY_ - startY_) * t);
}

ScaleBy* ScaleBy::create(float duration, float x, float y) { return autoreleased(new ScaleBy(duration, x, y)); }

void ScaleBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleBy::update(float t)
{
    if (!target_) return;
    // The factor runs from 1 to byX_: a start scale of 2 with byX_ = 3 gives 2 * (1 + 2 * 0.5) = 4
    // halfway and 6 at the end.
    target_->setScaleX(startX_ * (1 + (byX_ - 1) * t));
    target_->setScaleY(startY_ * (1 + (byY_ - 1) * t));
}

ScaleBy* ScaleBy::reverse() const
{
    // The reverse of a factor is its reciprocal, so 4 becomes 0.25. Zero has none and stays 0,
    // which avoids a division by zero.
    return create(getDuration(), byX_ != 0 ? 1 / byX_ : 0, byY_ != 0 ? 1 / byY_ : 0);
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return autoreleased(new FadeTo(duration, opacity)); }

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t)
{
    if (target_) target_->setOpacity(lerpByte(from_, to_, t));
}

FadeIn* FadeIn::create(float duration) { return autoreleased(new FadeIn(duration)); }

void FadeIn::startWithTarget(Node* target)
{
    // A fade-in always starts from transparent, whatever the node showed.
    ActionInterval::startWithTarget(target);
    // The base call above goes to ActionInterval and skips FadeTo, whose version would read the
    // node's opacity.
    from_ = 0;
}

// Defined here and not in the class, since the header declares FadeOut only after FadeIn.
FiniteTimeAction* FadeIn::reverse() const { return FadeOut::create(getDuration()); }

FadeOut* FadeOut::create(float duration) { return autoreleased(new FadeOut(duration)); }

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b)
{
    return autoreleased(new TintTo(duration, Color3B{r, g, b}));
}

void TintTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t)
{
    if (!target_) return;
    target_->setColor({lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)});
}

TintBy* TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db)
{
    return autoreleased(new TintBy(duration, dr, dg, db));
}

void TintBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintBy::update(float t)
{
    if (!target_) return;
    // The sum can leave the byte range: 200 with a change of 100 gives 250 at t = 0.5, but 300 at
    // t = 1, which is held at 255.
    target_->setColor({clampByte(from_.r + dr_ * t), clampByte(from_.g + dg_ * t), clampByte(from_.b + db_ * t)});
}

DelayTime* DelayTime::create(float duration) { return autoreleased(new DelayTime(duration)); }

Show* Show::create() { return autoreleased(new Show()); }

void Show::update(float)
{
    if (target_) target_->setVisible(true);
}

FiniteTimeAction* Show::reverse() const { return Hide::create(); }

Hide* Hide::create() { return autoreleased(new Hide()); }

void Hide::update(float)
{
    if (target_) target_->setVisible(false);
}

Place* Place::create(Vec2 position) { return autoreleased(new Place(position)); }

void Place::update(float)
{
    if (target_) target_->setPosition(position_);
}

CallFunc* CallFunc::create(std::function<void()> function) { return autoreleased(new CallFunc(std::move(function))); }

void CallFunc::update(float)
{
    // Calling an empty std::function would throw, so an empty one is skipped.
    if (function_) function_();
}

CallFuncN* CallFuncN::create(NodeHandler function) { return autoreleased(new CallFuncN(std::move(function))); }

void CallFuncN::update(float)
{
    if (function_ && target_) function_(target_);
}

CallFuncO* CallFuncO::create(std::function<void(Ref*)> function, Ref* object)
{
    return autoreleased(new CallFuncO(std::move(function), object));
}

void CallFuncO::update(float)
{
    // The object may be null and is then passed on as null; only the function is checked.
    if (function_) function_(object_.get());
}

RemoveSelf* RemoveSelf::create() { return autoreleased(new RemoveSelf()); }

void RemoveSelf::update(float)
{
    if (target_) target_->removeFromParentAndCleanup(true);
}

}  // namespace eng
