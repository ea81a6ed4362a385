/*
 * Keeps the tree of nodes, passes stage events down it, and turns each node's position, scale and
 * rotation into the transforms used for drawing and point conversion. A child is retained while it
 * is in the list, and its parent pointer is set and cleared together with its place there.
 * Entering the stage resumes a node's schedules and actions and leaving pauses them; both live in
 * the director's scheduler and action manager, keyed by the node. Drawing sorts the children if
 * their order is dirty, then visits them around the node's own draw.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/render/RenderContext.h"

namespace eng {

namespace {
// Shared by all parents and always rising, so two children with equal z never tie on arrival.
uint64_t g_nextArrival = 1;

Scheduler& scheduler() { return Director::instance().getScheduler(); }
ActionManager& actions() { return Director::instance().getActionManager(); }

// Holds a reference to each child, so call-backs may add or remove children during a loop without
// upsetting it or freeing the node being called.
std::vector<RefPtr<Node>> snapshot(const std::vector<Node*>& children)
{
    return std::vector<RefPtr<Node>>(children.begin(), children.end());
}
}  // namespace

Node* Node::create()
{
    return createAutoreleased<Node>();
}

Node::~Node()
{
    // Schedules and actions must never outlive their target.
    Director::instance().getScheduler().unscheduleAllForTarget(this);
    Director::instance().getActionManager().removeAllActionsFromTarget(this);
    for (Node* child : children_) {
        // A child that someone else still retains outlives this node and must not keep a pointer
        // to it.
        child->parent_ = nullptr;
        child->release();
    }
}

void Node::addChild(Node* child, int zOrder, int tag)
{
    // A child with a parent is left where it is; to move it, remove it first, which clears
    // parent_.
    if (!child || child->parent_ || child == this) return;
    child->retain();
    child->parent_ = this;
    child->zOrder_ = zOrder;
    child->tag_ = tag;
    child->orderOfArrival_ = g_nextArrival++;
    children_.push_back(child);
    reorderDirty_ = true;
    // A parent already on stage has had its own enter calls, so the new child gets both here, at
    // once.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

Node* Node::getChildByTag(int tag) const
{
    // Searches direct children only. With duplicate tags the first in the list wins, and sorting
    // can change which one that is.
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

void Node::removeChild(Node* child, bool cleanup)
{
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // Keeps the child alive through its call-backs and the release below, even if the list held
    // the last reference.
    RefPtr<Node> keep(child);
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup, the child's actions and schedules stay paused by onExit and go on when it
    // is added to a running parent again.
    if (cleanup) child->cleanup();
    // The exit call-backs may have changed the list.
    it = std::find(children_.begin(), children_.end(), child);
    // A call-back that removed the child itself has already released it; going on would release it
    // twice.
    if (it == children_.end()) return;
    children_.erase(it);
    child->parent_ = nullptr;
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup)
{
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    for (auto& child : snapshot(children_)) removeChild(child.get(), cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup)
{
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int zOrder)
{
    if (!child || child->parent_ != this) return;
    child->zOrder_ = zOrder;
    // A fresh arrival number puts the child last among those of equal z, even when its z has not
    // changed.
    child->orderOfArrival_ = g_nextArrival++;
    reorderDirty_ = true;
}

void Node::sortAllChildren()
{
    if (!reorderDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->zOrder_ != b->zOrder_) return a->zOrder_ < b->zOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    reorderDirty_ = false;
}

void Node::setPosition(Vec2 position) { position_ = position; }
void Node::setAnchorPoint(Vec2 anchor) { anchorPoint_ = anchor; }
void Node::setContentSize(const Size& size) { contentSize_ = size; }
void Node::setScaleX(float scale) { scaleX_ = scale; }
void Node::setScaleY(float scale) { scaleY_ = scale; }
void Node::setScale(float scale) { scaleX_ = scaleY_ = scale; }
void Node::setRotation(float degrees) { rotation_ = degrees; }
void Node::ignoreAnchorPointForPosition(bool ignore) { ignoreAnchorPoint_ = ignore; }

Vec2 Node::getAnchorPointInPoints() const
{
    return {contentSize_.width * anchorPoint_.x, contentSize_.height * anchorPoint_.y};
}

AffineTransform Node::nodeToParentTransform() const
{
    // Rotation is given in clockwise degrees while cos and sin count anticlockwise, hence the
    // minus: 90 becomes -pi/2, which sends the x axis to (0, -1).
    float radians = -rotation_ * static_cast<float>(M_PI) / 180.0f;
    float cosine = rotation_ == 0 ? 1 : std::cos(radians);
    float sine = rotation_ == 0 ? 0 : std::sin(radians);
    AffineTransform t;
    t.a = cosine * scaleX_;
    t.b = sine * scaleX_;
    t.c = -sine * scaleY_;
    t.d = cosine * scaleY_;
    Vec2 anchor = ignoreAnchorPoint_ ? Vec2() : getAnchorPointInPoints();
    // Shifts the node so that its anchor lands on position_ after scaling and rotation. Size 100 x
    // 50, anchor 0.5, scale 2 and position (200, 100) give tx = 200 - 2 * 50 = 100 and ty = 100 -
    // 2 * 25 = 50.
    t.tx = position_.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = position_.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::nodeToWorldTransform() const
{
    AffineTransform t = nodeToParentTransform();
    // The order matters: the node's own transform applies first, then its parent's, and so on up
    // to the root, as in visit.
    for (const Node* p = parent_; p; p = p->parent_) t = t.concat(p->nodeToParentTransform());
    return t;
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const
{
    return nodeToWorldTransform().inverse().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const
{
    return nodeToWorldTransform().apply(nodePoint);
}

Rect Node::boundingBox() const
{
    return nodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

bool Node::isVisibleInTree() const
{
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

void Node::onEnter()
{
    // Set before the children enter: a child added by one of their call-backs is then entered by
    // addChild, and is not in the snapshot to be entered twice.
    running_ = true;
    scheduler().resumeTarget(this);
    actions().resumeTarget(this);
    for (auto& child : snapshot(children_))
        if (child->parent_ == this) child->onEnter();
}

void Node::onEnterTransitionDidFinish()
{
    for (auto& child : snapshot(children_))
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart()
{
    for (auto& child : snapshot(children_))
        if (child->parent_ == this) child->onExitTransitionDidStart();
}

void Node::onExit()
{
    scheduler().pauseTarget(this);
    actions().pauseTarget(this);
    // Cleared before the children leave, so a child added by their call-backs is not entered under
    // a parent that is going.
    running_ = false;
    for (auto& child : snapshot(children_))
        if (child->parent_ == this) child->onExit();
}

void Node::cleanup()
{
    stopAllActions();
    unscheduleAllSelectors();
    for (auto& child : snapshot(children_)) child->cleanup();
}

Action* Node::runAction(Action* action)
{
    if (!action) return nullptr;
    // An action given to a node off stage is added paused, and onEnter resumes it; the schedule
    // calls below do the same.
    actions().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { actions().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { actions().removeAction(action); }
void Node::stopActionByTag(int tag) { actions().removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return actions().getActionByTag(tag, const_cast<Node*>(this)); }
std::size_t Node::numberOfRunningActions() const
{
    return actions().numberOfRunningActionsInTarget(const_cast<Node*>(this));
}

void Node::scheduleUpdateWithPriority(int priority)
{
    scheduler().scheduleUpdate(this, priority, !running_);
}

void Node::unscheduleUpdate() { scheduler().unscheduleUpdate(this); }

void Node::schedule(const std::string& key, ScheduleHandler handler, float interval, unsigned repeat, float delay)
{
    scheduler().schedule(this, key, std::move(handler), interval, repeat, delay, !running_);
}

void Node::scheduleOnce(const std::string& key, ScheduleHandler handler, float delay)
{
    scheduler().scheduleOnce(this, key, std::move(handler), delay, !running_);
}

void Node::unschedule(const std::string& key) { scheduler().unschedule(this, key); }
bool Node::isScheduled(const std::string& key) const { return scheduler().isScheduled(const_cast<Node*>(this), key); }
void Node::unscheduleAllSelectors() { scheduler().unscheduleAllForTarget(this); }

void Node::pauseSchedulerAndActions()
{
    // Affects this node alone: its children keep running, and running_ does not change, so a later
    // onEnter resumes it too.
    scheduler().pauseTarget(this);
    actions().pauseTarget(this);
}

void Node::resumeSchedulerAndActions()
{
    scheduler().resumeTarget(this);
    actions().resumeTarget(this);
}

void Node::visit(RenderContext& context, const AffineTransform& parentTransform)
{
    // Hiding a node skips its whole subtree, whatever the children's own flags say.
    if (!visible_) return;
    context.stats().nodesVisited++;
    AffineTransform world = nodeToParentTransform().concat(parentTransform);
    // Must come before the loops, which rely on negative z standing first: children with z -1, 0
    // and 2 draw as -1, this node, 0, 2.
    sortAllChildren();
    std::size_t i = 0;
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) children_[i]->visit(context, world);
    draw(context, world);
    for (; i < children_.size(); ++i) children_[i]->visit(context, world);
}

}  // namespace eng
