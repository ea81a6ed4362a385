// A window onto a larger container that the finger drags. The view is this
// layer's content size, the container its child; the content offset is the
// container's position in the view. After a release the container glides
// to a stop and springs back inside its limits. Everything moves by the
// frame dt only, so the same touches and frames give the same offsets.
//
// Nothing outside the view is clipped (the render device has no scissor):
// put the view where its overhang is covered or off screen.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

namespace eng {

class ScrollView;

// Told about changes of the offset and the zoom; both may be ignored.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* /*view*/) {}
    virtual void scrollViewDidZoom(ScrollView* /*view*/) {}
};

enum class ScrollViewDirection { None, Horizontal, Vertical, Both };

// Extra room at the container's ends, in view points: an inset lets the
// first (left, bottom) or last (right, top) piece of content scroll as far
// as the inset into the view, e.g. to the view's centre.
struct ScrollInsets {
    float left = 0, right = 0, bottom = 0, top = 0;
};

class ScrollView : public Layer {
public:
    // Finger travel, in points, below which a touch is still a tap.
    static constexpr float kTapThreshold = 8;
    // How long setContentOffset(offset, true) takes, in seconds.
    static constexpr float kAnimatedScrollDuration = 0.15f;
    // How long the spring back inside the limits takes, in seconds.
    static constexpr float kBounceBackDuration = 0.2f;

    // A container is made when none is given. Touch priority 0, swallowing.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    bool init(const Size& viewSize, Node* container);
    const char* getClassName() const override { return "ScrollView"; }

    // --- geometry
    Size getViewSize() const { return getContentSize(); }
    void setViewSize(const Size& size) { setContentSize(size); }
    void setContentSize(const Size& size) override;
    Node* getContainer() const { return container_.get(); }
    void setContainer(Node* container);
    Size getContainerSize() const;
    virtual void setContainerSize(const Size& size);
    ScrollViewDirection getDirection() const { return direction_; }
    virtual void setDirection(ScrollViewDirection direction) { direction_ = direction; }
    const ScrollInsets& getInsets() const { return insets_; }
    void setInsets(const ScrollInsets& insets);

    // --- offset: where the container's origin sits in the view
    Vec2 getContentOffset() const;
    // Clamped to the limits; animated moves take kAnimatedScrollDuration.
    void setContentOffset(Vec2 offset, bool animated = false);
    // Clamped to the limits; moves at an even speed over `seconds`.
    void setContentOffsetInDuration(Vec2 offset, float seconds);
    // The offset that shows the container's far end (right, top) and the
    // one that shows its near end (left, bottom), insets included.
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;

    float getZoomScale() const;
    // Scales the container about its origin; the offset stays in bounds.
    void setZoomScale(float scale);

    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
    ScrollViewDelegate* getDelegate() const { return delegate_; }
    // Whether a drag may pull the container past its limits (it springs back).
    bool isBounceable() const { return bounceable_; }
    void setBounceable(bool bounceable) { bounceable_ = bounceable; }

    // --- state
    // A finger that this view claimed is down.
    bool isTouching() const { return touchId_ != kNoTouch; }
    // That finger has moved past the tap threshold and drags the container.
    bool isDragging() const { return dragging_; }
    // Gliding after a release, springing back or animating to an offset.
    bool isScrolling() const { return gliding_ || animating_; }

    // --- touches and frames
    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

    ScrollView() = default;

protected:
    using Layer::init;

    // Called after every change of the offset, zoom or sizes, before the
    // delegate hears of it.
    virtual void contentDidMove() {}
    // The point lies inside the view (window points).
    bool isInsideView(Vec2 worldPoint) const;
    // The claimed touch began while the container was at rest.
    bool touchBeganAtRest() const { return beganAtRest_; }

private:
    static constexpr int kNoTouch = -1;

    Vec2 clampOffset(Vec2 offset) const;
    bool isOutOfBounds() const;
    // Drops the parts of a motion that the direction does not allow.
    Vec2 alongDirection(Vec2 v) const;
    // After a change of sizes, insets or zoom.
    void refreshContent(bool zoomed);
    void moveContainer(Vec2 offset);
    void stopScrolling();
    void releaseTouch();
    void springBack();
    void glide(float dt);
    void animate(float dt);

    RefPtr<Node> container_;
    ScrollViewDelegate* delegate_ = nullptr;  // weak
    ScrollViewDirection direction_ = ScrollViewDirection::Both;
    ScrollInsets insets_;
    bool bounceable_ = true;

    int touchId_ = kNoTouch;
    bool dragging_ = false;
    bool beganAtRest_ = true;
    Vec2 offsetAtLastFrame_;
    Vec2 velocity_;  // points per second while dragging and gliding

    bool gliding_ = false;
    bool animating_ = false;
    Vec2 animationFrom_, animationTo_;
    double animationElapsed_ = 0, animationDuration_ = 0;
};

}  // namespace eng
