/*
 * Scrolls one container child inside a view by dragging, gliding and timed moves. The container's
 * position is itself the scroll offset: scrolling goes through moveContainer(), while changes of
 * size, inset or zoom go through refreshContent(), and both tell the delegate. Touch handlers move
 * the content directly and decide at release between a glide, a spring back and rest; update()
 * measures the finger's speed and advances whatever is running.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/director/Director.h"

namespace eng {

namespace {

// A glide loses this share of its speed per second as e^-k: about 5 % per
// frame at 60 frames a second.
constexpr float kGlideDecay = 3.0f;
// Below this speed (points per second) a glide stops.
constexpr float kGlideStopSpeed = 30.0f;
// Summed frame times can fall a hair short of the duration; this tolerance ends the animation then
// instead of one frame later.
constexpr double kTimeEpsilon = 1e-6;

float length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

}  // namespace

ScrollView* ScrollView::create(const Size& viewSize, Node* container)
{
    return createAutoreleased<ScrollView>(viewSize, container);
}

bool ScrollView::init(const Size& viewSize, Node* container)
{
    if (!Layer::init()) return false;
    touchEnabled_ = true;
    swallowsTouches_ = true;
    setContainer(container ? container : Node::create());
    setContentSize(viewSize);
    return true;
}

void ScrollView::setContentSize(const Size& size)
{
    Layer::setContentSize(size);
    // The check covers sizes set before init() has given the view a container.
    if (container_) refreshContent(false);
}

void ScrollView::setContainer(Node* container)
{
    if (!container || container == container_.get()) return;
    if (container_) removeChild(container_.get(), true);
    container_ = container;
    container->ignoreAnchorPointForPosition(false);
    // With the anchor at the lower left corner, the container's position is that corner's place in
    // the view, which all the offset arithmetic relies on.
    container->setAnchorPoint({0, 0});
    addChild(container, 0);
    refreshContent(false);
}

Size ScrollView::getContainerSize() const
{
    return container_ ? container_->getContentSize() : Size();
}

void ScrollView::setContainerSize(const Size& size)
{
    if (!container_) return;
    container_->setContentSize(size);
    refreshContent(false);
}

void ScrollView::setInsets(const ScrollInsets& insets)
{
    insets_ = insets;
    refreshContent(false);
}

Vec2 ScrollView::getContentOffset() const
{
    return container_ ? container_->getPosition() : Vec2();
}

Vec2 ScrollView::maxContainerOffset() const
{
    return {insets_.left, insets_.bottom};
}

// For a view 300 high and content 1000 high without insets, y runs from -700, showing the top of
// the content, to 0, showing the bottom. Taking the smaller value also keeps min at or below max,
// which std::clamp requires.
Vec2 ScrollView::minContainerOffset() const
{
    Size view = getViewSize();
    Size content = getContainerSize();
    float scaleX = container_ ? container_->getScaleX() : 1;
    float scaleY = container_ ? container_->getScaleY() : 1;
    Vec2 max = maxContainerOffset();
    // Content smaller than the view stays at its near end.
    return {std::min(view.width - content.width * scaleX - insets_.right, max.x),
            std::min(view.height - content.height * scaleY - insets_.top, max.y)};
}

Vec2 ScrollView::clampOffset(Vec2 offset) const
{
    Vec2 min = minContainerOffset(), max = maxContainerOffset();
    return {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
}

bool ScrollView::isOutOfBounds() const
{
    Vec2 offset = getContentOffset();
    // The exact comparison is sound because clamping returns a value within range unchanged.
    return !(clampOffset(offset) == offset);
}

Vec2 ScrollView::alongDirection(Vec2 v) const
{
    switch (direction_) {
    case ScrollViewDirection::None: return {};
    case ScrollViewDirection::Horizontal: return {v.x, 0};
    case ScrollViewDirection::Vertical: return {0, v.y};
    case ScrollViewDirection::Both: return v;
    }
    return v;
}

void ScrollView::setContentOffset(Vec2 offset, bool animated)
{
    if (animated) {
        setContentOffsetInDuration(offset, kAnimatedScrollDuration);
        return;
    }
    stopScrolling();
    moveContainer(clampOffset(offset));
}

void ScrollView::setContentOffsetInDuration(Vec2 offset, float seconds)
{
    stopScrolling();
    Vec2 target = clampOffset(offset);
    // Nothing to animate: the container is placed at once, and the delegate hears of it only if
    // the offset changes.
    if (seconds <= 0 || target == getContentOffset()) {
        moveContainer(target);
        return;
    }
    animating_ = true;
    animationFrom_ = getContentOffset();
    animationTo_ = target;
    animationElapsed_ = 0;
    animationDuration_ = seconds;
}

float ScrollView::getZoomScale() const
{
    return container_ ? container_->getScale() : 1;
}

void ScrollView::setZoomScale(float scale)
{
    if (!container_) return;
    if (scale <= 0) {
        ENG_LOGW("ScrollView", "ignored zoom scale %f", scale);
        return;
    }
    // Scaling works from the container's lower left corner, not the middle of the view;
    // refreshContent() then brings the offset within the new bounds.
    container_->setScale(scale);
    refreshContent(true);
}

void ScrollView::refreshContent(bool zoomed)
{
    // Sizes changed: keep the offset (and any animation's goal) in bounds.
    RefPtr<ScrollView> keep(this);
    Vec2 before = getContentOffset();
    container_->setPosition(clampOffset(before));
    if (animating_) animationTo_ = clampOffset(animationTo_);
    contentDidMove();
    if (!delegate_) return;
    if (zoomed) delegate_->scrollViewDidZoom(this);
    // The delegate is tested again because the zoom callback may have cleared it.
    if (!(getContentOffset() == before) && delegate_) delegate_->scrollViewDidScroll(this);
}

void ScrollView::moveContainer(Vec2 offset)
{
    if (!container_ || offset == getContentOffset()) return;
    RefPtr<ScrollView> keep(this);
    container_->setPosition(offset);
    contentDidMove();
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

void ScrollView::stopScrolling()
{
    gliding_ = false;
    animating_ = false;
    velocity_ = {};
}

void ScrollView::springBack()
{
    // Passing the current offset is enough, since the call clamps its goal: with y at 40 and a
    // maximum of 0, the content travels from 40 back to 0.
    if (isOutOfBounds()) setContentOffsetInDuration(getContentOffset(), kBounceBackDuration);
}

bool ScrollView::isInsideView(Vec2 worldPoint) const
{
    Size view = getViewSize();
    return Rect(0, 0, view.width, view.height).containsPoint(convertToNodeSpace(worldPoint));
}

bool ScrollView::touchBegan(Touch* touch)
{
    // Follows one finger at a time; a second touch is refused while the first is held.
    if (isTouching() || !container_ || !isVisibleInTree() || !isInsideView(touch->getLocation())) return false;
    // Must be read before stopScrolling() clears the motion it asks about.
    beganAtRest_ = !isScrolling();
    stopScrolling();
    touchId_ = touch->getId();
    dragging_ = false;
    offsetAtLastFrame_ = getContentOffset();
    return true;
}

void ScrollView::touchMoved(Touch* touch)
{
    if (touch->getId() != touchId_) return;
    if (!dragging_) {
        // Measured from where the touch started, so slow drift adds up and still becomes a drag.
        // Travel before the threshold is not made up: the content moves only by the steps from
        // then on.
        if (length(touch->getLocation() - touch->getStartLocation()) < kTapThreshold) return;
        dragging_ = true;
    }
    // The finger's travel in this view's space, which is the container's parent space.
    Vec2 delta = alongDirection(convertToNodeSpace(touch->getLocation()) -
                                convertToNodeSpace(touch->getPreviousLocation()));
    Vec2 offset = getContentOffset() + delta;
    // A bounceable view may be dragged past its edge and is brought back at release; otherwise the
    // content stops at the edge.
    moveContainer(bounceable_ ? offset : clampOffset(offset));
}

void ScrollView::touchEnded(Touch* touch)
{
    if (touch->getId() != touchId_) return;
    // Saved because releaseTouch() clears the flag before the glide is decided.
    bool wasDragging = dragging_;
    // Travel since the last frame has not been timed yet: count it as one frame's.
    Vec2 untimed = getContentOffset() - offsetAtLastFrame_;
    // With a frame interval of 1/60 second, 10 untimed points count as 600 points per second.
    // Without such travel the speed from the last update stands, which is 0 if the finger had
    // rested, so no glide follows.
    if (length(untimed) > 0)
        velocity_ = untimed * static_cast<float>(1.0 / Director::instance().getAnimationInterval());
    releaseTouch();
    if (isOutOfBounds()) {
        springBack();
    } else if (wasDragging && length(velocity_) >= kGlideStopSpeed) {
        gliding_ = true;
    } else {
        velocity_ = {};
    }
}

void ScrollView::touchCancelled(Touch* touch)
{
    if (touch->getId() != touchId_) return;
    // A cancelled touch starts no glide, but content left past an edge still returns.
    releaseTouch();
    velocity_ = {};
    springBack();
}

void ScrollView::releaseTouch()
{
    touchId_ = kNoTouch;
    dragging_ = false;
}

void ScrollView::update(float dt)
{
    if (dt <= 0) return;
    if (isTouching()) {
        // The finger's speed over the last frame (0 when it rested).
        Vec2 offset = getContentOffset();
        // Speed is taken once per frame from the offset, so it does not matter how many move
        // events arrived in between.
        velocity_ = (offset - offsetAtLastFrame_) * (1.0f / dt);
        offsetAtLastFrame_ = offset;
    }
    // Comes before the animation step, so a spring back started by the glide already moves in this
    // frame.
    if (gliding_) glide(dt);
    if (animating_) animate(dt);
}

void ScrollView::glide(float dt)
{
    // The exponential makes the loss of speed independent of the frame rate: two half steps slow
    // it as much as one full step. From 600 points per second a glide drops below the stop speed
    // of 30 after about one second.
    velocity_ = velocity_ * std::exp(-kGlideDecay * dt);
    moveContainer(getContentOffset() + alongDirection(velocity_ * dt));
    // The step above is not clamped, so a glide can pass the edge by one step before it turns
    // back.
    if (isOutOfBounds()) {
        springBack();
    } else if (length(velocity_) < kGlideStopSpeed) {
        stopScrolling();
    }
}

void ScrollView::animate(float dt)
{
    animationElapsed_ += dt;
    if (animationElapsed_ + kTimeEpsilon >= animationDuration_) {
        // Cleared before the last move, because that move calls the delegate, which may start a
        // new animation that must not be switched off here.
        animating_ = false;
        moveContainer(animationTo_);
        return;
    }
    float t = static_cast<float>(animationElapsed_ / animationDuration_);
    // Progress is linear and computed from the saved start, so rounding does not build up: going
    // from 40 to 0, the offset is 20 at half the time.
    moveContainer(animationFrom_ + (animationTo_ - animationFrom_) * t);
}

void ScrollView::onEnter()
{
    scheduleUpdate();
    Layer::onEnter();
}

void ScrollView::onExit()
{
    // The dispatcher drops this view's touches; it will hear no end of them.
    releaseTouch();
    Layer::onExit();
}

}  // namespace eng
