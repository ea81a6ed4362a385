// Set-up of the game-scene tests: the screen fixture of the download-screen
// tests, every picture the game scene and its overlays show, and a stage of
// our own in every day's place whose results the test chooses and whose
// story hooks it counts, and two looks at the node tree.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "download/ResourceDownloadLayer.h"
#include "download_screen/ScreenTestSupport.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "game/GameLayer.h"
#include "game/HelloWorld.h"
#include "game/InputLayer.h"
#include "stage/StageLayer.h"
#include "stage/days/DayStages.h"

namespace game_test {

inline int childrenWithTag(const eng::Node* parent, int tag)
{
    const auto& children = parent->getChildren();
    return static_cast<int>(
        std::count_if(children.begin(), children.end(), [tag](eng::Node* c) { return c->getTag() == tag; }));
}

// A menu that a tap would reach.
inline bool menuTakesTouches(const eng::Node* node)
{
    auto* menu = dynamic_cast<const eng::Menu*>(node);
    return menu && menu->isTouchEnabled() && menu->isEnabled();
}

class TestStage : public StageLayer {
public:
    void prologue() override { ++prologues; }
    void gameResume() override { ++resumes; }
    void ending() override { ++endings; }
    void setSceneTouchEnable(bool enabled) override { sceneTouches.push_back(enabled); }

    void reach(bool clear, bool secretEvent, bool badClear)
    {
        clear_ = clear;
        clearSecretEvent_ = secretEvent;
        badClear_ = badClear;
    }

    int prologues = 0;
    int resumes = 0;
    int endings = 0;
    std::vector<bool> sceneTouches;
};

class GameSceneTest : public screen_test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        for (int day = 0; day < 5; ++day) {
            const std::string text = StageLayer::getFlags(day);
            screen_test::addPicture("main_result_" + text + "clear.png", 280, 120);
            screen_test::addPicture("main_chapte_" + text + ".png", 200, 60);
            // The stage select's day buttons (one of the ways out leads there).
            screen_test::addPicture("main_select_btn_" + text + ".png", 200, 60);
            screen_test::addPicture("main_result_btn_next_" + std::to_string(day + 2) + ".png", 100, 40);
        }
        screen_test::addPicture("main_frame_scorelong.png", 160, 30);
        screen_test::addPicture("ending_gameover.png", 280, 120);
        screen_test::addPicture("main_result_btn_chapter.png", 100, 40);
        for (const char* name :
             {"main_btn_menu.png", "title_icon_moreapps.png", "main_result_star_on.png", "main_result_star_off.png",
              "main_result_btn_osusume.png", "main_result_btn_title.png", "title_icon_share.png", "ending_fin.png",
              "ending_continued.png", "main_btn_help.png", "main_btn_backgame.png", "main_btn_backtitle.png",
              "main_btn_moreapps.png", "help_help_btn.png", "main_item_putou.png"})
            screen_test::addPicture(name);
        for (const char* name :
             {"main_pause.png", "help_help_1.png", "help_help_2.png", "main_tutorial_1.png", "main_tutorial_2.png",
              "main_tutorial_3.png", "main_tutorial_4.png", "main_select_back.png"})
            screen_test::addPicture(name, 280, 360);
        for (int day = 0; day < 5; ++day)
            setDayStageFactory(day, [](bool continued) { return eng::createAutoreleased<TestStage>(continued); });
    }

    void TearDown() override
    {
        ScreenTest::TearDown();
        for (int day = 0; day < 5; ++day) setDayStageFactory(day, {});
        EXPECT_EQ(HelloWorld::sharedHelloWorldLayer(), nullptr) << "the game scene is gone with its scene";
    }

    // A game scene for the day, running (no transition).
    HelloWorld* startGame(StageLayer::_WeekDays day, bool continued = false)
    {
        eng::Scene* next = HelloWorld::scene(kGameModeNormal, day, continued);
        EXPECT_NE(next, nullptr);
        if (!next) return nullptr;
        eng::Director::instance().replaceScene(next);
        frame();
        return HelloWorld::sharedHelloWorldLayer();
    }

    static TestStage* stageOf(HelloWorld* game)
    {
        GameLayer* layer = game ? game->getGameLayer() : nullptr;
        return layer ? dynamic_cast<TestStage*>(layer->getStageLayer()) : nullptr;
    }

    // The first layer of the running scene (past any transition).
    template <class T>
    static T* runningLayer()
    {
        eng::Scene* running = eng::Director::instance().getRunningScene();
        if (!running || running->getChildren().empty()) return nullptr;
        return dynamic_cast<T*>(running->getChildren().front());
    }

    // A child of a child, by tags.
    static eng::Node* childAt(const eng::Node* node, std::initializer_list<int> tags)
    {
        const eng::Node* at = node;
        for (int tag : tags) {
            if (!at) return nullptr;
            at = at->getChildByTag(tag);
        }
        return const_cast<eng::Node*>(at);
    }

    // The menu item of `menu` showing `picture`.
    static eng::MenuItem* itemShowing(const eng::Node* menu, const std::string& picture)
    {
        if (!menu) return nullptr;
        for (eng::Node* child : menu->getChildren())
            if (child->getPictureName() == picture) return dynamic_cast<eng::MenuItem*>(child);
        return nullptr;
    }

    // The day ends the way the stage says; the result overlay follows 2 s later.
    void endDay(HelloWorld* game, bool clear, bool secretEvent = false, bool badClear = false)
    {
        TestStage* stage = stageOf(game);
        ASSERT_NE(stage, nullptr);
        stage->reach(clear, secretEvent, badClear);
        game->getGameLayer()->gameEnd();
    }

    // Every archive of the day on disk with its current name.
    void installArchives(int day)
    {
        for (int row : {0, 1, 2, 3 + day})
            ASSERT_NO_FATAL_FAILURE(installRow(kZipResourceTable[static_cast<std::size_t>(row)]));
    }

    std::size_t countOf(const std::string& call)
    {
        std::size_t n = 0;
        for (const std::string& text : java().calls)
            if (text == call) ++n;
        return n;
    }
};

}  // namespace game_test
