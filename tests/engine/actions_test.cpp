// Actions advance by the frames' dt only: their values over time, the frame
// in which composite steps and call-backs run, reversal, tags, and nodes
// removed by their own call-backs.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "EngineTest.h"
#include "engine/actions/Basic.h"
#include "engine/actions/Composite.h"
#include "engine/director/Director.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"

namespace {

using Values = std::vector<float>;

// Takes the running scene from StageTest, because the actions here advance through the director's
// frames, on nodes that are children of that scene.
class ActionsTest : public enginetest::StageTest {};

// These readers return a property as a list of floats, so that one table can hold positions,
// scales, opacities and colours and compare them with the same exact equality.
Values positionOf(eng::Node* n) { return {n->getPosition().x, n->getPosition().y}; }
Values scaleOf(eng::Node* n) { return {n->getScaleX(), n->getScaleY()}; }
Values opacityOf(eng::Node* n) { return {static_cast<float>(n->getOpacity())}; }
Values colorOf(eng::Node* n)
{
    return {static_cast<float>(n->getColor().r), static_cast<float>(n->getColor().g),
            static_cast<float>(n->getColor().b)};
}

TEST_F(ActionsTest, IntervalActionsReachTheirValuesByTheFramesTime)
{
    // A row holds functions instead of finished actions: each action is made just before it runs.
    // One made together with the table would lose its pool reference during the frames of the
    // earlier rows.
    struct Case {
        const char* name;
        std::function<void(eng::Node*)> prepare;
        std::function<eng::FiniteTimeAction*()> make;  // 1 s long
        std::function<Values(eng::Node*)> read;
        Values atQuarter, atHalf, atEnd;
    };
    // Opacity and colour are whole numbers, rounded to the nearest: fade in reaches 255 * 0.25 =
    // 63.75 after a quarter, read as 64, and 127.5 at half time, read as 128. Scale by multiplies
    // the starting scale, so x goes from 2 to 2 * 3 = 6 and passes 2 + 4 * 0.25 = 3. Tint by stays
    // within 0 to 255: green would end at 100 + 200 = 300 and stops at 255, blue at 250 - 400 =
    // -150 and stops at 0.
    const Case cases[] = {
        {"move to", [](eng::Node* n) { n->setPosition(0, 0); }, [] { return eng::MoveTo::create(1, {100, 40}); },
         positionOf, {25, 10}, {50, 20}, {100, 40}},
        {"move by", [](eng::Node* n) { n->setPosition(5, 5); }, [] { return eng::MoveBy::create(1, {20, -40}); },
         positionOf, {10, -5}, {15, -15}, {25, -35}},
        {"scale to", [](eng::Node* n) { n->setScale(1); }, [] { return eng::ScaleTo::create(1, 3); }, scaleOf,
         {1.5f, 1.5f}, {2, 2}, {3, 3}},
        {"scale by", [](eng::Node* n) { n->setScaleX(2); n->setScaleY(0.5f); },
         [] { return eng::ScaleBy::create(1, 3, 5); }, scaleOf, {3, 1}, {4, 1.5f}, {6, 2.5f}},
        {"fade in starts transparent", [](eng::Node* n) { n->setOpacity(200); },
         [] { return eng::FadeIn::create(1); }, opacityOf, {64}, {128}, {255}},
        {"fade out", [](eng::Node* n) { n->setOpacity(255); }, [] { return eng::FadeOut::create(1); }, opacityOf,
         {191}, {128}, {0}},
        {"fade to", [](eng::Node* n) { n->setOpacity(255); }, [] { return eng::FadeTo::create(1, 55); }, opacityOf,
         {205}, {155}, {55}},
        {"tint to", [](eng::Node* n) { n->setColor({255, 255, 255}); },
         [] { return eng::TintTo::create(1, 0, 100, 200); }, colorOf, {191, 216, 241}, {128, 178, 228},
         {0, 100, 200}},
        {"tint by clamps", [](eng::Node* n) { n->setColor({200, 100, 250}); },
         [] { return eng::TintBy::create(1, -100, 200, -400); }, colorOf, {175, 150, 150}, {150, 200, 50},
         {100, 255, 0}},
        {"delay changes nothing", [](eng::Node* n) { n->setPosition(3, 4); },
         [] { return eng::DelayTime::create(1); }, positionOf, {3, 4}, {3, 4}, {3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Node* node = nodeOnStage();
        c.prepare(node);
        node->runAction(c.make());
        runFrames(1, 0.25f);
        EXPECT_EQ(c.read(node), c.atQuarter);
        runFrames(1, 0.25f);
        EXPECT_EQ(c.read(node), c.atHalf);
        // Stops just short of the end, so that an action which finishes early is noticed; the last
        // 0.05 s then has to bring the exact end value and take the action off the node.
        runFrames(1, 0.45f);
        EXPECT_EQ(node->numberOfRunningActions(), 1u) << "0.95 s of 1 s";
        runFrames(1, 0.05f);
        EXPECT_EQ(c.read(node), c.atEnd);
        EXPECT_EQ(node->numberOfRunningActions(), 0u);
    }
}

TEST_F(ActionsTest, InstantActionsApplyInTheNextFrame)
{
    eng::Node* node = nodeOnStage();
    // Both actions run on the node at the same time, not one after the other, so a single frame is
    // enough for the two of them.
    node->runAction(eng::Hide::create());
    node->runAction(eng::Place::create({7, 8}));
    EXPECT_TRUE(node->isVisible()) << "nothing happens before a frame";
    runFrames(1, 0.01f);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getPosition(), eng::Vec2(7, 8));
    node->runAction(eng::Show::create());
    runFrames(1, 0.01f);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

// A sequence of a 0.5 s move, a call-back, a 0.25 s delay, another
// call-back and a hide: the call-backs run in the frame in which 0.5 s and
// 0.75 s are reached, whatever the frame length.
TEST_F(ActionsTest, SequenceStepsRunInTheFrameTheirTimeIsReached)
{
    struct Case {
        float dt;
        int firstCall, secondCall;
    };
    // Each call-back belongs to the first frame whose total time is at or past its moment. With dt
    // 0.3 the totals are 0.3, 0.6 and 0.9 s, so 0.5 s is reached in frame 2 and 0.75 s in frame 3;
    // with dt 1 both moments fall into frame 1. The 0.1 and 1/60 rows also show that adding up
    // inexact floats does not push a call-back into the following frame.
    const Case cases[] = {{0.25f, 2, 3}, {0.1f, 5, 8}, {1.0f / 60, 30, 45}, {0.3f, 2, 3}, {0.2f, 3, 4}, {1.0f, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("dt " + std::to_string(c.dt));
        for (int run = 0; run < 2; ++run) {  // the same inputs give the same frames
            eng::Node* node = nodeOnStage();
            // Frames count from 1, which leaves 0 to mean that a call-back has not run yet.
            int frame = 0, first = 0, second = 0;
            node->runAction(eng::Sequence::create({eng::MoveBy::create(0.5f, {10, 0}),
                                                   eng::CallFunc::create([&] { first = frame; }),
                                                   eng::DelayTime::create(0.25f),
                                                   eng::CallFunc::create([&] { second = frame; }),
                                                   eng::Hide::create()}));
            // The limit of 100 frames keeps a sequence that never ends from hanging the test; the
            // longest row needs 45.
            while (node->numberOfRunningActions() > 0 && frame < 100) {
                ++frame;
                runFrames(1, c.dt);
                // As long as the first call-back has not run, the move before it must still be on
                // its way, hence an x below 10.
                if (!first) {
                    EXPECT_LT(node->getPosition().x, 10.0f);
                }
            }
            EXPECT_EQ(first, c.firstCall);
            EXPECT_EQ(second, c.secondCall);
            EXPECT_EQ(node->getPosition().x, 10.0f);
            EXPECT_FALSE(node->isVisible());
            EXPECT_EQ(frame, c.secondCall) << "the hide follows in the same frame";
        }
    }
}

TEST_F(ActionsTest, SpawnRunsSideBySideAndEndsWithItsLongestPart)
{
    eng::Node* node = nodeOnStage();
    int endedAt = 0, frame = 0;
    node->runAction(eng::Sequence::create(
        {eng::Spawn::create({eng::MoveBy::create(1, {100, 0}), eng::FadeOut::create(0.5f), eng::Hide::create()}),
         eng::CallFunc::create([&] { endedAt = frame; })}));
    // The call-back reads this same counter, so it has to be the loop variable declared above and
    // not a new one. The move is the longest part with 1 s, which is 4 frames of 0.25 s; the fifth
    // frame would change endedAt to 5 if the call-back ran a second time.
    for (frame = 1; frame <= 5; ++frame) runFrames(1, 0.25f);
    EXPECT_EQ(endedAt, 4);
    EXPECT_EQ(node->getPosition().x, 100.0f);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_FALSE(node->isVisible());
}

TEST_F(ActionsTest, RepeatCarriesLeftoverTimeIntoTheNextRound)
{
    // Rounds of 0.25 s at dt 0.1: they end at 0.25, 0.5 and 0.75 s, i.e. in frames 3, 5 and 8.
    eng::Node* node = nodeOnStage();
    std::vector<int> calls;
    int frame = 0;
    node->runAction(eng::Repeat::create(
        eng::Sequence::create({eng::DelayTime::create(0.25f), eng::CallFunc::create([&] { calls.push_back(frame); })}),
        3));
    for (frame = 1; frame <= 12; ++frame) runFrames(1, 0.1f);
    // If the time left over were dropped, each round would take three whole frames and the calls
    // would come in frames 3, 6 and 9. Instead the 0.05 s past the end of round one counts towards
    // round two, which therefore ends in frame 5.
    EXPECT_EQ(calls, (std::vector<int>{3, 5, 8}));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatForeverRunsEveryRoundWhoseTimeIsReached)
{
    struct Case {
        float cycle, dt;
        int frames;
        int rounds;
    };
    // Several short rounds may end within one long frame.
    const Case cases[] = {{0.5f, 0.25f, 8, 4}, {0.1f, 0.25f, 4, 10}, {0.25f, 0.1f, 10, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE("cycle " + std::to_string(c.cycle) + " dt " + std::to_string(c.dt));
        eng::Node* node = nodeOnStage();
        int rounds = 0;
        eng::Action* forever = node->runAction(eng::RepeatForever::create(eng::Sequence::create(
            {eng::DelayTime::create(c.cycle), eng::CallFunc::create([&] { ++rounds; })})));
        runFrames(c.frames, c.dt);
        // The expected number is total time divided by cycle: 4 frames of 0.25 s make 1 s, which
        // holds ten cycles of 0.1 s, so some frames must finish more than one round.
        EXPECT_EQ(rounds, c.rounds);
        EXPECT_EQ(node->numberOfRunningActions(), 1u);
        // The action has no end of its own and its call-back refers to the local rounds, while the
        // node stays on the scene during the next rows. It must be stopped before this pass of the
        // loop ends.
        node->stopAction(forever);
        runFrames(4, c.dt);
        EXPECT_EQ(rounds, c.rounds);
        EXPECT_EQ(node->numberOfRunningActions(), 0u);
    }
}

// Receives the three kinds of member call-back and notes what each was given. The lists hold plain
// pointers and retain nothing, so they do not disturb the reference counts the test looks at.
class Counter : public eng::Node {
public:
    static Counter* create() { return eng::createAutoreleased<Counter>(); }
    void plain() { ++plainCalls; }
    void withNode(eng::Node* node) { nodes.push_back(node); }
    void withObject(eng::Ref* object) { objects.push_back(object); }
    int plainCalls = 0;
    std::vector<eng::Node*> nodes;
    std::vector<eng::Ref*> objects;
};

TEST_F(ActionsTest, CallBacksReachTheirTargetNodeAndRetainedObject)
{
    Counter* counter = Counter::create();
    scene_->addChild(counter);
    eng::Node* moved = nodeOnStage();
    eng::Node* payload = eng::Node::create();
    // The payload is never added to the scene, so besides the pool only the call-back can keep it
    // alive. The count is taken before the action is built, to make the additional reference
    // visible.
    std::size_t payloadRefsBefore = static_cast<std::size_t>(payload->referenceCount());
    moved->runAction(eng::Sequence::create({eng::CallFunc::create(counter, &Counter::plain),
                                            eng::CallFuncN::create(counter, &Counter::withNode),
                                            eng::CallFuncO::create(counter, &Counter::withObject, payload)}));
    EXPECT_EQ(static_cast<std::size_t>(payload->referenceCount()), payloadRefsBefore + 1) << "retained";
    runFrames(1, 0.f);  // the pool lets go of the payload; the call-back still holds it
    EXPECT_EQ(counter->plainCalls, 1);
    // The call-back is a method of counter, yet its argument is the node that runs the action,
    // here moved.
    EXPECT_EQ(counter->nodes, (std::vector<eng::Node*>{moved}));
    EXPECT_EQ(counter->objects, (std::vector<eng::Ref*>{payload}));
}

TEST_F(ActionsTest, RemoveSelfTakesTheNodeOffStageAndStopsWhatFollows)
{
    eng::Node* node = nodeOnStage();
    int after = 0;
    node->runAction(eng::Sequence::create(
        {eng::DelayTime::create(0.5f), eng::RemoveSelf::create(), eng::CallFunc::create([&] { ++after; })}));
    runFrames(1, 0.25f);
    // At 0.25 s of the 0.5 s delay the node must still be in place. After the next frame the test
    // looks only at the scene and the counter, as the node may be gone by then.
    EXPECT_EQ(node->getParent(), scene_);
    runFrames(1, 0.25f);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
    EXPECT_EQ(after, 0) << "clean-up stopped the sequence";
}

// A node that says when it dies.
class Mortal : public eng::Node {
public:
    static Mortal* create(bool* died)
    {
        Mortal* node = eng::createAutoreleased<Mortal>();
        // Set only after creation, so the flag is not known while the node is being built. It must
        // outlive the node, because the destructor writes through the pointer.
        node->died_ = died;
        return node;
    }
    ~Mortal() override { *died_ = true; }

private:
    bool* died_ = nullptr;
};

TEST_F(ActionsTest, CallBackThatRemovesItsOwnNodeWithCleanupEndsEverythingOfTheNode)
{
    // Run under ASan: the node dies inside its own sequence's call-back.
    enum class Form { CallFuncN, CallFunc, RemoveSelfInSpawn, InRepeatForever };
    const std::pair<Form, const char*> forms[] = {{Form::CallFuncN, "node call-back"},
                                                  {Form::CallFunc, "plain call-back"},
                                                  {Form::RemoveSelfInSpawn, "remove-self in a spawn"},
                                                  {Form::InRepeatForever, "remove-self repeated forever"}};
    // Outlive the loop: a node that failed to die would still report later.
    bool nodeDied[std::size(forms)] = {}, childDied[std::size(forms)] = {};
    for (std::size_t i = 0; i < std::size(forms); ++i) {
        const auto& [form, name] = forms[i];
        SCOPED_TRACE(name);
        eng::Node* node = Mortal::create(&nodeDied[i]);
        scene_->addChild(node);
        eng::Node* child = Mortal::create(&childDied[i]);
        node->addChild(child);
        // Due after 100 s, far beyond this test, so the entry can leave the scheduler only through
        // the clean-up of its node. It sits on the child to show that the clean-up reaches further
        // down than the removed node.
        child->scheduleOnce("never", [](float) {}, 100);
        int later = 0, scheduled = 0;
        node->schedule("tick", [&](float) { ++scheduled; });
        child->runAction(eng::RepeatForever::create(eng::DelayTime::create(0.1f)));
        // A second action, still running when the removal comes: the node's actions have to be
        // dropped while one of them is in the middle of its step.
        node->runAction(eng::MoveBy::create(10, {1, 1}));
        eng::FiniteTimeAction* removal = nullptr;
        switch (form) {
        case Form::CallFuncN:
            removal = eng::CallFuncN::create([](eng::Node* n) { n->removeFromParentAndCleanup(true); });
            break;
        case Form::CallFunc:
            removal = eng::CallFunc::create([node] { node->removeFromParentAndCleanup(true); });
            break;
        case Form::RemoveSelfInSpawn:
            // The delay keeps the spawn unfinished when its other part removes the node, so the
            // spawn itself is cut off half-way.
            removal = eng::Spawn::create({eng::RemoveSelf::create(), eng::DelayTime::create(0.5f)});
            break;
        case Form::InRepeatForever:
            // Leaves removal null; the expression below builds this form without using it.
            break;
        }
        // In all four forms the removal is due at 0.2 s. The call-back and the delay placed after
        // it give the sequence steps that would still run if the clean-up did not stop it, and
        // later would then no longer be 0.
        eng::Action* sequence =
            form == Form::InRepeatForever
                ? static_cast<eng::Action*>(eng::RepeatForever::create(
                      eng::Sequence::create({eng::DelayTime::create(0.2f), eng::RemoveSelf::create()})))
                : eng::Sequence::create({eng::DelayTime::create(0.2f), removal,
                                         eng::CallFunc::create([&] { ++later; }), eng::DelayTime::create(1)});
        node->runAction(sequence);
        runFrames(1, 0.f);  // the pool lets go: the scene holds the node's only reference
        runFrames(1, 0.1f);
        // Only 0.1 s has passed, so the node must still be alive. This is an ASSERT because a node
        // that died early makes the remaining checks of the row meaningless.
        ASSERT_FALSE(nodeDied[i]);
        // The first of these frames reaches 0.2 s and removes the node; the second runs without it
        // and would show anything left behind.
        runFrames(2, 0.1f);
        EXPECT_TRUE(nodeDied[i]);
        EXPECT_TRUE(childDied[i]);
        EXPECT_EQ(scene_->getChildrenCount(), 0u);
        // Covers the tick of the node and the 100 s entry of its child alike.
        EXPECT_EQ(eng::Director::instance().getScheduler().entryCount(), 0u);
        EXPECT_EQ(later, 0);
        EXPECT_EQ(scheduled, 2) << "the schedule stopped with its node";
    }
}

TEST_F(ActionsTest, ReverseUndoesTheAction)
{
    struct Case {
        const char* name;
        std::function<void(eng::Node*)> prepare;
        std::function<eng::FiniteTimeAction*()> make;
        std::function<Values(eng::Node*)> read;
        Values afterForward, afterReverse;
    };
    // Reversing an action does not bring back the state before it: fade in starts from transparent
    // whatever the opacity was, so its reverse ends at 0 and not at the 90 set beforehand. Scale
    // by 2 and 4 is undone by a half and a quarter. The sequence undoes its last step first, scale
    // from 2 to 1 and then x from 8 to 0, both within a single frame of 0.5 s.
    const Case cases[] = {
        {"move by", [](eng::Node* n) { n->setPosition(10, 10); }, [] { return eng::MoveBy::create(0.5f, {30, -20}); },
         positionOf, {40, -10}, {10, 10}},
        {"scale by", [](eng::Node* n) { n->setScale(1); }, [] { return eng::ScaleBy::create(0.5f, 2, 4); }, scaleOf,
         {2, 4}, {1, 1}},
        {"tint by", [](eng::Node* n) { n->setColor({100, 100, 100}); },
         [] { return eng::TintBy::create(0.5f, 50, -50, 20); }, colorOf, {150, 50, 120}, {100, 100, 100}},
        {"fade in", [](eng::Node* n) { n->setOpacity(90); }, [] { return eng::FadeIn::create(0.5f); }, opacityOf,
         {255}, {0}},
        {"fade out", [](eng::Node* n) { n->setOpacity(255); }, [] { return eng::FadeOut::create(0.5f); }, opacityOf,
         {0}, {255}},
        {"hide", [](eng::Node* n) { n->setVisible(true); }, [] { return eng::Hide::create(); },
         [](eng::Node* n) { return Values{n->isVisible() ? 1.f : 0.f}; }, {0}, {1}},
        {"sequence", [](eng::Node* n) { n->setPosition(0, 0); n->setScale(1); },
         [] { return eng::Sequence::create({eng::MoveBy::create(0.25f, {8, 0}), eng::ScaleBy::create(0.25f, 2)}); },
         [](eng::Node* n) { return Values{n->getPosition().x, n->getScale()}; }, {8, 2}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Node* node = nodeOnStage();
        c.prepare(node);
        eng::FiniteTimeAction* forward = c.make();
        // Made before the forward action has run, so it cannot rely on values found while running.
        // The RefPtr carries it over the frame in between, in which the pool lets go of it.
        eng::RefPtr<eng::FiniteTimeAction> backward = forward->reverse();
        node->runAction(forward);
        runFrames(1, 0.5f);
        EXPECT_EQ(c.read(node), c.afterForward);
        node->runAction(backward.get());
        runFrames(1, 0.5f);
        EXPECT_EQ(c.read(node), c.afterReverse);
    }
}

TEST_F(ActionsTest, ReversedSequenceRunsItsStepsBackwards)
{
    eng::Node* node = nodeOnStage();
    std::vector<std::string> steps;
    eng::Sequence* forward = eng::Sequence::create({eng::CallFunc::create([&] { steps.push_back("a"); }),
                                                    eng::DelayTime::create(0.5f),
                                                    eng::CallFunc::create([&] { steps.push_back("b"); })});
    // The forward sequence is never run; it only serves as the model. Its reverse is b, the 0.5 s
    // delay, then a, so b is due at once and a after the second frame of 0.25 s.
    node->runAction(forward->reverse());
    runFrames(1, 0.25f);
    EXPECT_EQ(steps, (std::vector<std::string>{"b"}));
    runFrames(1, 0.25f);
    EXPECT_EQ(steps, (std::vector<std::string>{"b", "a"}));
}

TEST_F(ActionsTest, TagsFindAndStopOneAction)
{
    eng::Node* node = nodeOnStage();
    eng::Action* move = eng::MoveBy::create(1, {100, 0});
    move->setTag(7);
    eng::Action* fade = eng::FadeOut::create(1);
    fade->setTag(8);
    node->runAction(move);
    node->runAction(fade);
    EXPECT_EQ(node->getActionByTag(7), move);
    EXPECT_EQ(node->getActionByTag(8), fade);
    EXPECT_EQ(node->getActionByTag(9), nullptr);

    runFrames(1, 0.5f);
    node->stopActionByTag(7);
    // No action has the tag 9: the request is ignored and the fade goes on, as the count of 1
    // below confirms.
    node->stopActionByTag(9);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    runFrames(1, 0.5f);
    EXPECT_EQ(node->getPosition().x, 50.0f) << "stopped half-way";
    // The fade had its full second, untouched by the stop of the move that ran beside it.
    EXPECT_EQ(node->getOpacity(), 0);
}

TEST_F(ActionsTest, AnimateShowsTheFrameDueAtTheFramesTime)
{
    // Frames without a device: the texture's id is never drawn.
    eng::Texture* texture = eng::Texture::create(eng::kNoTexture, 64, 32, "strip");
    std::vector<eng::SpriteFrame*> frames;
    // The vector above holds plain pointers, and both passes of the loop below build an animation
    // from it after frames have been run. Without these references the pictures would be gone by
    // then.
    std::vector<eng::RefPtr<eng::SpriteFrame>> kept;  // past the frames' pool drains
    for (int i = 0; i < 3; ++i) {
        frames.push_back(eng::SpriteFrame::create(texture, eng::Rect(16.f * i, 0, 16, 32), false, {}, {16, 32},
                                                  "f" + std::to_string(i)));
        kept.emplace_back(frames.back());
    }
    // Shows a part of the texture that none of the three animation frames uses and has a name of
    // its own, so the test can tell a restored picture from the last one of the animation.
    eng::RefPtr<eng::SpriteFrame> original =
        eng::SpriteFrame::create(texture, eng::Rect(48, 0, 16, 32), false, {}, {16, 32}, "o");

    for (bool restore : {false, true}) {
        SCOPED_TRACE(restore ? "restores its frame" : "keeps the last frame");
        eng::Sprite* sprite = eng::Sprite::createWithSpriteFrame(original.get());
        scene_->addChild(sprite);
        // Held here because it is used again for the reversed run, after six frames have drained
        // the pool.
        eng::RefPtr<eng::Animation> animation = eng::Animation::create(frames, 0.1f);
        animation->setRestoreOriginalFrame(restore);
        eng::Animate* animate = eng::Animate::create(animation.get());
        EXPECT_FLOAT_EQ(animate->getDuration(), 0.3f);
        sprite->runAction(animate);
        std::vector<std::string> shown;
        for (int frame = 0; frame < 6; ++frame) {
            runFrames(1, 0.05f);
            shown.push_back(sprite->getPictureName());
        }
        // A picture is due from the very moment its time begins: with 0.1 s each, f1 appears at
        // 0.10 s and f2 at 0.20 s. At 0.30 s the animation is over, and only this last entry
        // depends on restore.
        EXPECT_EQ(shown, (std::vector<std::string>{"f0", "f1", "f1", "f2", "f2", restore ? "o" : "f2"}));

        sprite->runAction(eng::Animate::create(animation.get())->reverse());
        runFrames(1, 0.05f);
        EXPECT_EQ(sprite->getPictureName(), "f2");
        // The reversed order is f2, f1, f0. The total is now 0.15 s, inside the second picture's
        // span from 0.1 to 0.2 s.
        runFrames(1, 0.1f);
        EXPECT_EQ(sprite->getPictureName(), "f1");
    }
}

TEST_F(ActionsTest, ClonesAreFreshCopies)
{
    eng::Node* a = nodeOnStage();
    eng::Node* b = nodeOnStage();
    eng::FiniteTimeAction* move = eng::Sequence::create({eng::MoveBy::create(1, {10, 0}), eng::Hide::create()});
    a->runAction(move);
    runFrames(1, 0.5f);
    // Cloned while the original is half done. The copy must start from zero: had it taken over the
    // 0.5 s already spent, b would finish in the next frame and be hidden like a, instead of
    // standing at 5 and visible.
    b->runAction(move->clone());
    runFrames(1, 0.5f);
    EXPECT_EQ(a->getPosition().x, 10.0f);
    EXPECT_FALSE(a->isVisible());
    EXPECT_EQ(b->getPosition().x, 5.0f);
    EXPECT_TRUE(b->isVisible());
}

}  // namespace
