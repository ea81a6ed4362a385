// A day stage on a small host of the test's own, with no game scene: the
// day, saving, the inventory, the tutorials and the day's end are asked of
// the host the stage was given.
#include <gtest/gtest.h>

#include <vector>

#include "conversation/ConversationDelegate.h"
#include "engine/director/Director.h"
#include "engine/ui/MenuItem.h"
#include "game/HelloWorld.h"
#include "item/ItemLayer.h"
#include "stage/StageHost.h"
#include "stage/days/Stage1Layer.h"
#include "stage/days/Stage2Layer.h"
#include "stage/days/Stage4Layer.h"
#include "support/CaseName.h"
#include "support/HeadlessFixture.h"

namespace {

// The getters answer with whatever a test puts in day and items, and the requests are counted or
// recorded, so a test changes the host by assigning a field and then reads back what the stage
// asked of it.
class FakeHost : public StageHost {
public:
    int getStageIndex() const override { return day; }
    ItemLayer* getItemLayer() const override { return items.get(); }
    void saveStageData() override { ++saves; }
    // Both tutorial calls write to one vector, 0 for tutorial and 1 for tutorial2, so a comparison
    // checks which was asked for, how often and in what order.
    void tutorial(TutorialLayerDelegate* /*delegate*/) override { tutorials.push_back(0); }
    void tutorial2(TutorialLayerDelegate* /*delegate*/) override { tutorials.push_back(1); }
    void gameEnd() override { ++ends; }
    void gameFinish() override { ++finales; }

    int day = StageLayer::kMonday;
    eng::RefPtr<ItemLayer> items;  // null: no inventory
    int saves = 0;
    int ends = 0;
    int finales = 0;
    std::vector<int> tutorials;
};

class TalkLog : public ConversationDelegate {
public:
    void startConversation(int id) override { started.push_back(id); }
    std::vector<int> started;
};

class StageHostTest : public swtest::HeadlessFixture {
public:
    // A new day of class Day on the fake host, running in a scene of its
    // own (the frame after it entered).
    template <class Day>
    Day* startDay(int day)
    {
        // Set before create, which receives the host: the field starts at Monday, so a stage that
        // reads its day while being built would otherwise get the wrong one.
        host_.day = day;
        Day* stage = Day::create(false, &host_);
        EXPECT_TRUE(stage);
        // EXPECT_TRUE records a failure but carries on, and ASSERT_TRUE cannot be used in a
        // function that returns a value, so this return keeps a null stage from being
        // dereferenced.
        if (!stage) return nullptr;
        stage->setConversationDelegate(&talks_);
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(stage);
        eng::Director::instance().runWithScene(scene);
        advanceFrames(1);
        return stage;
    }

protected:
    FakeHost host_;
    TalkLog talks_;
};

struct StartCase {
    const char* name;
    int day;
    // A plain function pointer lets rows for different Day classes share one table; start<Day>
    // supplies it and returns the stage as its base class.
    StageLayer* (*start)(StageHostTest& test, int day);
    int scene;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// StartCase.
void PrintTo(const StartCase& row, std::ostream* out)
{
    *out << row.name;
}

template <class Day>
StageLayer* start(StageHostTest& test, int day)
{
    return test.startDay<Day>(day);
}

class DayStartTest : public StageHostTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(DayStartTest, TheHostsDayPicksTheFirstScene)
{
    // With no game layer in existence, the day checked below can have come from nowhere but the
    // host.
    ASSERT_EQ(HelloWorld::sharedHelloWorldLayer(), nullptr);
    StageLayer* stage = GetParam().start(*this, GetParam().day);
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->getDay(), GetParam().day);
    EXPECT_EQ(stage->getSceneIndex(), GetParam().scene);
    ASSERT_NE(stage->getMainScene(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Days, DayStartTest,
                         ::testing::Values(StartCase{"Monday", StageLayer::kMonday, start<Stage1Layer>, kSceneIndex0},
                                           StartCase{"Tuesday", StageLayer::kTuesday, start<Stage2Layer>, kSceneIndex4},
                                           StartCase{"Thursday", StageLayer::kThursday, start<Stage4Layer>,
                                                     kSceneIndex8}),
                         sw::test::CaseName());

TEST_F(StageHostTest, PlaySavesAndTheBadEndingEndsTheDayThroughTheHost)
{
    Stage2Layer* tuesday = startDay<Stage2Layer>(StageLayer::kTuesday);
    tuesday->gameStart();
    EXPECT_EQ(host_.saves, 1);
    EXPECT_EQ(host_.ends, 0);

    // This conversation closes the day through gameEnd; the untouched finales count shows that
    // gameFinish is a separate request.
    tuesday->endConversation(30001);
    EXPECT_EQ(host_.ends, 1);
    EXPECT_EQ(host_.finales, 0);
}

TEST_F(StageHostTest, MondaysOpeningAsksTheHostForItsTutorial)
{
    Stage1Layer* monday = startDay<Stage1Layer>(StageLayer::kMonday);
    monday->endConversation(10003);
    EXPECT_TRUE(host_.tutorials.empty()) << "not before the light is up";
    advanceFrames(60);
    // Comparing the whole vector also fails if the tutorial is asked for twice, or if tutorial2 is
    // called as well.
    EXPECT_EQ(host_.tutorials, std::vector<int>{0});
}

TEST_F(StageHostTest, HotSpotsAnswerOnlyWhileTheHostHasAnInventory)
{
    Stage1Layer* monday = startDay<Stage1Layer>(StageLayer::kMonday);
    eng::RefPtr<eng::MenuItem> spot(eng::MenuItem::create({}));
    spot->setTag(2);  // a plain line of Monday's room

    monday->tapSceneTopMenuTap(spot.get());
    EXPECT_TRUE(talks_.started.empty()) << "no inventory, no play";

    // The inventory appears after the stage was built, so the stage must ask the host at the time
    // of the tap. The single 1010 below also shows that the earlier tap was dropped, not kept for
    // later.
    host_.items = ItemLayer::create();
    monday->tapSceneTopMenuTap(spot.get());
    EXPECT_EQ(talks_.started, std::vector<int>{1010});
}

}  // namespace
