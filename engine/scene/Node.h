// The scene graph's node: a parent owns (retains) its children, finds them
// by tag and draws them in z order (negative z before itself). A node is
// "running" while it is part of the running scene; only then do its
// actions and schedules advance.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Callback.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace eng {

class Action;
class RenderContext;
class Texture;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // Nodes are made by their class's factory, which runs init and hands
    // the node out autoreleased; the constructor only sets defaults.
    Node() = default;
    static Node* create();
    virtual bool init() { return true; }
    ~Node() override;

    // --- hierarchy
    virtual void addChild(Node* child, int zOrder, int tag);
    void addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->tag_ : kInvalidTag); }
    void addChild(Node* child) { addChild(child, child ? child->zOrder_ : 0); }
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildrenWithCleanup(bool cleanup = true);
    void removeFromParentAndCleanup(bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void reorderChild(Node* child, int zOrder);
    // Children in draw order (z, then order of arrival).
    void sortAllChildren();

    // --- geometry
    const Vec2& getPosition() const { return position_; }
    virtual void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    virtual void setAnchorPoint(Vec2 anchor);
    Vec2 getAnchorPointInPoints() const;
    const Size& getContentSize() const { return contentSize_; }
    virtual void setContentSize(const Size& size);
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    float getScale() const { return scaleX_; }
    void setScaleX(float scale);
    void setScaleY(float scale);
    void setScale(float scale);
    float getRotation() const { return rotation_; }
    void setRotation(float degreesClockwise);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPoint_; }
    void ignoreAnchorPointForPosition(bool ignore);

    // Rect of the content size in the parent's space.
    Rect boundingBox() const;
    AffineTransform nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;

    // --- appearance
    bool isVisible() const { return visible_; }
    virtual void setVisible(bool visible) { visible_ = visible; }
    // Visible together with every ancestor.
    bool isVisibleInTree() const;
    uint8_t getOpacity() const { return opacity_; }
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    const Color3B& getColor() const { return color_; }
    virtual void setColor(const Color3B& color) { color_ = color; }
    int getZOrder() const { return zOrder_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    Ref* getUserObject() const { return userObject_.get(); }
    void setUserObject(Ref* object) { userObject_ = object; }

    // Name of the picture the node shows ("" when none): a sprite's frame
    // or file, a button's normal image. Scripts address nodes by it.
    virtual std::string getPictureName() const { return ""; }
    virtual const char* getClassName() const { return "Node"; }
    // The texture the node draws from (null when none): the cache keeps
    // what the shown nodes hold when the view changes.
    virtual Texture* shownTexture() const { return nullptr; }

    // --- life cycle
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and schedules of this node and its subtree.
    virtual void cleanup();

    // --- actions
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t numberOfRunningActions() const;

    // --- scheduling
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float /*dt*/) {}
    void schedule(const std::string& key, ScheduleHandler handler, float interval = 0,
                  unsigned repeat = 0xffffffffu, float delay = 0);
    void scheduleOnce(const std::string& key, ScheduleHandler handler, float delay);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllSelectors();
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // --- drawing
    virtual void visit(RenderContext& context, const AffineTransform& parentTransform);
    virtual void draw(RenderContext& /*context*/, const AffineTransform& /*world*/) {}

protected:
    void setDirtyOrder() { reorderDirty_ = true; }

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchorPoint_ = false;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;

private:
    std::vector<Node*> children_;  // each retained
    Node* parent_ = nullptr;
    RefPtr<Ref> userObject_;
    int zOrder_ = 0;
    int tag_ = kInvalidTag;
    uint64_t orderOfArrival_ = 0;
    bool running_ = false;
    bool reorderDirty_ = false;
};

}  // namespace eng
