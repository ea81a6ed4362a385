// Reference counting: factories hand out autoreleased objects that the
// frame's end drains, parents keep their children, RefPtr owns, and
// Director::end() leaves no engine object behind.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/actions/Basic.h"
#include "engine/actions/Composite.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/objects/Dictionary.h"
#include "engine/scene/Animation.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace {

using enginetest::EngineTest;

// Tests here take Ref::liveCount() before a step and compare it after, so unrelated live objects
// do not disturb them; the end() test instead compares with liveAtStart_, inherited from the
// fixture.
class RefCountTest : public EngineTest {};

TEST_F(RefCountTest, FactoryObjectsAreAutoreleasedAndDieAtTheEndOfTheFrame)
{
    struct Case {
        const char* name;
        // The lambdas return different pointer types; std::function converts each to Ref*, so one
        // loop checks them all.
        std::function<eng::Ref*()> make;
    };
    const Case cases[] = {
        {"node", [] { return eng::Node::create(); }},
        {"scene", [] { return eng::Scene::create(); }},
        {"layer", [] { return eng::Layer::create(); }},
        {"colour layer", [] { return eng::LayerColor::create({1, 2, 3, 4}); }},
        {"menu", [] { return eng::Menu::create(); }},
        {"menu item", [] { return eng::MenuItem::create(nullptr); }},
        {"move", [] { return eng::MoveBy::create(1, {1, 1}); }},
        {"sequence", [] { return eng::Sequence::create({eng::DelayTime::create(1), eng::Hide::create()}); }},
        {"call-back with object", [] { return eng::CallFuncO::create(nullptr, eng::Node::create()); }},
        {"animation", [] { return eng::Animation::create(); }},
        {"dictionary", [] { return eng::Dictionary::create(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read before make(), since a factory call may create several objects: the sequence case
        // also makes a DelayTime and a Hide. Hence the checks for "more than before" rather than
        // for exactly one more.
        std::size_t live = eng::Ref::liveCount();
        std::size_t pooled = eng::AutoreleasePool::current().size();
        eng::Ref* object = c.make();
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->referenceCount(), 1);
        EXPECT_GT(eng::AutoreleasePool::current().size(), pooled);
        EXPECT_GT(eng::Ref::liveCount(), live);
        // A frame with dt 0 drains the pool without advancing time. The pool held the only
        // reference, so `object` dangles from here on.
        runFrames(1, 0);
        EXPECT_EQ(eng::Ref::liveCount(), live);
        EXPECT_EQ(eng::AutoreleasePool::current().size(), 0u);
    }
}

TEST_F(RefCountTest, ParentKeepsItsChildrenAndLetsGoWhenTheyLeave)
{
    // The RefPtr adds a reference to the pool's, so the parent outlives the drain; the child and
    // grandchild do so through addChild().
    eng::RefPtr<eng::Node> parent = eng::Node::create();
    eng::Node* child = eng::Node::create();
    eng::Node* grandchild = eng::Node::create();
    parent->addChild(child, 0, 5);
    child->addChild(grandchild);
    std::size_t live = eng::Ref::liveCount();
    runFrames(1, 0);
    EXPECT_EQ(eng::Ref::liveCount(), live) << "kept by their parents";
    // The creation reference went with the pool; the one left is the parent's.
    EXPECT_EQ(child->referenceCount(), 1);
    EXPECT_EQ(parent->getChildByTag(5), child);

    parent->removeChildByTag(5);
    // The parent's reference was the child's last, and the dying child drops the last one to the
    // grandchild. Both raw pointers dangle now.
    EXPECT_EQ(eng::Ref::liveCount(), live - 2) << "the child and its child die at once";
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    parent.reset();
    EXPECT_EQ(eng::Ref::liveCount(), live - 3);
}

TEST_F(RefCountTest, RefPtrRetainsWhileItHoldsTheObject)
{
    eng::Node* node = eng::Node::create();
    {
        eng::RefPtr<eng::Node> owner = node;
        eng::RefPtr<eng::Node> copy = owner;
        // One reference is the pool's, one `owner`'s and one `copy`'s. The move below hands
        // `copy`'s on without changing the count, and the frame takes away the pool's, leaving 2.
        EXPECT_EQ(node->referenceCount(), 3);
        eng::RefPtr<eng::Node> moved = std::move(copy);
        EXPECT_EQ(node->referenceCount(), 3);
        EXPECT_FALSE(copy);
        runFrames(1, 0);
        EXPECT_EQ(node->referenceCount(), 2);
        // Counted while two RefPtrs still hold the node; it dies only when the second lets go.
        std::size_t live = eng::Ref::liveCount();
        owner.reset();
        moved = nullptr;
        EXPECT_EQ(eng::Ref::liveCount(), live - 1);
    }
}

// The last reference to a busy node may sit in a schedule's handler or in
// a call-back action; dropping it inside the scheduler or the action
// manager ends that node's own schedules and actions there too.
TEST_F(RefCountTest, LastReferenceDroppedInsideTheSchedulerOrActionManagerIsSafe)
{
    // The node gets a schedule and an endless action of its own, so its death has entries to
    // remove from both managers.
    auto busyNode = [] {
        eng::Node* node = eng::Node::create();
        node->schedule("own", [](float) {}, 0.1f);
        node->runAction(eng::RepeatForever::create(eng::DelayTime::create(1)));
        return node;
    };
    eng::Scene* scene = runNewScene();
    eng::Node* owner = eng::Node::create();
    scene->addChild(owner);
    eng::RefPtr<eng::Node> inHandler = busyNode();
    // The lambda captures a copy of the RefPtr, so the handler keeps its own reference after
    // inHandler.reset().
    owner->schedule("holder", [inHandler](float) {}, 0.1f);
    eng::Node* inCallBack = busyNode();
    // The ten-second delay keeps the call-back from running in these few frames, so the action
    // still holds its node when it is stopped.
    owner->runAction(eng::Sequence::create({eng::DelayTime::create(10), eng::CallFuncO::create(nullptr, inCallBack)}));
    // A second action gives stopAllActions() more to remove besides the one whose removal destroys
    // a node.
    owner->runAction(eng::DelayTime::create(10));
    inHandler.reset();
    runFrames(2, 0.1f);  // the pool lets go: only the handler and the call-back hold them
    std::size_t live = eng::Ref::liveCount();

    // Dropping the handler destroys its node, whose "own" schedule then has to go while this
    // unschedule call is still at work.
    owner->unschedule("holder");
    EXPECT_LT(eng::Ref::liveCount(), live) << "the handler's node died with its schedule";
    live = eng::Ref::liveCount();
    owner->stopAllActions();
    EXPECT_LT(eng::Ref::liveCount(), live) << "the call-back's node died with its action";
    EXPECT_EQ(eng::Director::instance().getScheduler().entryCount(), 0u);
    // An entry left behind for a dead node would be stepped in these frames.
    runFrames(2, 0.1f);
}

class KeyLayer : public eng::Layer {
public:
    static KeyLayer* create() { return eng::createAutoreleased<KeyLayer>(); }
    // Claiming each touch makes the first finger a touch in progress, which the second can then
    // cancel.
    bool touchBegan(eng::Touch*) override { return true; }
};

// A busy game at its end: scenes with layers, menus, running actions and
// schedules, call-backs holding objects, a finger still down and a scene
// waiting to replace the running one.
TEST_F(RefCountTest, EndingTheDirectorLeavesNoEngineObject)
{
    eng::Scene* scene = runNewScene();
    KeyLayer* layer = KeyLayer::create();
    layer->setTouchEnabled(true);
    layer->setKeypadEnabled(true);
    scene->addChild(layer);
    eng::MenuItem* item = eng::MenuItem::create([](eng::Ref*) {});
    item->setContentSize({50, 50});
    item->setPosition(100, 100);
    eng::Menu* menu = eng::Menu::create({item});
    layer->addChild(menu);
    layer->runAction(eng::RepeatForever::create(eng::Sequence::create(
        {eng::MoveBy::create(1, {1, 0}), eng::CallFuncO::create([](eng::Ref*) {}, eng::Node::create())})));
    eng::RefPtr<eng::Node> held = eng::Node::create();
    layer->schedule("tick", [held](float) {}, 0.5f);
    held.reset();
    // After 0.3 s neither the 0.5 s schedule nor the 1 s move is done, so everything is still
    // running when the director ends.
    runFrames(3, 0.1f);

    // One finger at a time: the second, on the item, cancels the first.
    eng::Director::instance().getTouchDispatcher().touchBegan(2, {300, 300});
    // The item covers 75 to 125 on both axes, so this finger selects it while the one at (300,
    // 300) missed it.
    eng::Director::instance().getTouchDispatcher().touchBegan(1, {100, 100});
    ASSERT_TRUE(item->isSelected());
    ASSERT_TRUE(eng::Director::instance().getTouchDispatcher().hasTouchInProgress());
    // No frame runs before end(), so the new scene is still waiting its turn.
    eng::Director::instance().replaceScene(eng::Scene::create());

    eng::Director::instance().end();
    EXPECT_EQ(eng::Ref::liveCount(), liveAtStart_);
    EXPECT_EQ(eng::Director::instance().getScheduler().entryCount(), 0u);
    EXPECT_EQ(eng::Director::instance().getTouchDispatcher().handlerCount(), 0u);
}

}  // namespace
