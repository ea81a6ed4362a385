// A storage that refuses every save (full, read-only): the end of a day
// still shows the stars the player earned, the game's alert says once that
// progress cannot be saved, and the next save that lands stores the day.
#include <gtest/gtest.h>


#include "GameTestSupport.h"
#include "common/AlertLayer.h"
#include "common/SaveFailureAlert.h"
#include "engine/storage/SettingsStore.h"
#include "storage/RawDatabase.h"
#include "support/FullDisk.h"

using game_test::GameSceneTest;

namespace {


class RefusedSaveTest : public GameSceneTest {
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        for (const char* name : {"backboard.png", "header.png", "footer_1.png"}) screen_test::addPicture(name, 270, 40);
        SaveFailureAlert::install();
        eng::SettingsStore::instance().close();  // opened again on the disk that fills
        PrivateUserDefault::setSound(true);      // the store's file is there
    }
    void TearDown() override
    {
        PrivateUserDefault::setSaveFailureListener({});
        GameSceneTest::TearDown();
    }

    void refuseSaves() { disk_.refuse(); }
    void acceptSaves() { disk_.accept(); }

    static int alertsShown() { return alertsOn(eng::Director::instance().getRunningScene()); }
    static int alertsOn(eng::Node* scene)
    {
        int alerts = 0;
        for (eng::Node* child : scene->getChildren())
            if (dynamic_cast<AlertLayer*>(child) && child->getTag() == SaveFailureAlert::kTag) ++alerts;
        return alerts;
    }

    swtest::FullDisk disk_;
};

TEST_F(RefusedSaveTest, EarnedStarsShowTheAlertComesOnceAndTheNextSaveStoresTheDay)
{
    refuseSaves();
    HelloWorld* game = startGame(StageLayer::kMonday);
    ASSERT_NE(game, nullptr);
    endDay(game, true, true);
    EXPECT_EQ(alertsShown(), 1);
    runFor(2.05f);

    eng::Node* heading = childAt(game, {HelloWorld::kTagResult, HelloWorld::kTagResultHeading});
    ASSERT_NE(heading, nullptr);
    std::vector<std::string> stars;
    for (int tag = 308; tag <= 310; ++tag) stars.push_back(heading->getChildByTag(tag)->getPictureName());
    EXPECT_EQ(stars, (std::vector<std::string>{"main_result_star_on.png", "main_result_star_on.png",
                                               "main_result_star_off.png"}));
    EXPECT_EQ(PrivateUserDefault::getStageClearNormCount(StageLayer::kMonday), 2) << "as the stage select reads it";
    PrivateUserDefault::setSound(false);
    EXPECT_EQ(alertsShown(), 1) << "once per run";

    acceptSaves();
    PrivateUserDefault::setSound(true);
    RawDatabase file(eng::SettingsStore::instance().path());
    EXPECT_EQ(file.query("SELECT key, CAST(value AS TEXT) FROM user_default WHERE key LIKE 'Mirelund_Stage0_%' "
                         "ORDER BY key"),
              (std::vector<RawDatabase::Row>{{"Mirelund_Stage0_SecretEvent", "1"},
                                             {"Mirelund_Stage0_StageClear", "1"}}));
}

// A save that fails just before the screen changes (the download screen
// handing over to the day): the alert comes with the next screen and stays
// until the player closes it.
TEST_F(RefusedSaveTest, TheAlertFollowsTheNextScreenUntilTheButtonClosesIt)
{
    refuseSaves();
    PrivateUserDefault::setSound(false);
    ASSERT_EQ(alertsShown(), 1);

    auto replaceWithFreshScene = [this] {
        eng::Scene* next = eng::Scene::create();
        eng::Director::instance().replaceScene(next);
        runFor(0.1f);
        return next;
    };
    eng::Scene* next = replaceWithFreshScene();
    ASSERT_EQ(eng::Director::instance().getRunningScene(), next);
    EXPECT_EQ(alertsOn(next), 1) << "carried to the screen that replaced it";
    PrivateUserDefault::setSound(true);
    runFor(0.1f);
    EXPECT_EQ(alertsOn(next), 1) << "still one alert";

    auto* alert = dynamic_cast<AlertLayer*>(next->getChildByTag(SaveFailureAlert::kTag));
    ASSERT_NE(alert, nullptr);
    alert->menuAlertOK(nullptr);
    runFor(0.5f);
    EXPECT_EQ(alertsOn(next), 0);
    EXPECT_EQ(alertsOn(replaceWithFreshScene()), 0) << "closed is closed";
}

}  // namespace
