/*
 * Checks the modal question box from tap to result: the fixture registers the four frame pictures
 * at known sizes, puts a touch-counting layer at the bottom of the running scene and shows alerts
 * above it. A tap goes through the touch dispatcher to an alert button, which reports analytics
 * events into events_, calls a member function of the Asker and takes the alert off the scene. The
 * tests then compare the recorded events, the recorded calls and the scene tree. Layout numbers
 * rest on a 320-point-wide window and the 270 x 100 backboard, so changing either moves many
 * expectations.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommonTestSupport.h"
#include "common/AlertLayer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace {

using common_test::addPicture;
using common_test::CountingLayer;
using common_test::StageTest;
using Events = std::vector<std::string>;

// The screen that asks the question.
struct Asker {
    // Each handler logs its own name and the node it was given, so a test can tell which button
    // fired, how often, and whether the alert passed itself.
    void yes(eng::Node* alert) { calls.push_back({"yes", alert}); }
    void no(eng::Node* alert) { calls.push_back({"no", alert}); }
    std::vector<std::pair<std::string, eng::Node*>> calls;
};

class AlertLayerTest : public StageTest {
protected:
    // Layout expectations derive from this size: centred at (160, 265), the board spans y from 215
    // to 315, and one button is half the board wide, 135.
    static constexpr float kBoardWidth = 270, kBoardHeight = 100;

    void SetUp() override
    {
        // The base goes first because scene() is used below. The pictures have to be registered
        // before a test calls AlertLayer::create, which gives null without the backboard frame.
        StageTest::SetUp();
        addPicture("backboard.png", kBoardWidth, kBoardHeight);
        addPicture("header.png", kBoardWidth, 20);
        addPicture("footer_1.png", kBoardWidth, 50);
        addPicture("footer_2.png", kBoardWidth, 50);
        // The game scene's input layer, the lowest of all.
        lower_ = CountingLayer::create(0);
        scene()->addChild(lower_);
    }

    AlertLayer* show(AlertLayer* alert)
    {
        EXPECT_NE(alert, nullptr);
        // 33 serves as both z-order and tag. Tests that keep no pointer find the alert by this
        // tag, or prove it gone by a null lookup.
        if (alert) scene()->addChild(alert, 33, 33);
        return alert;
    }
    AlertLayer* showQuestion(const char* message = "继续上次的调查吗？")
    {
        return show(AlertLayer::create(message, &asker_, "继续", &Asker::yes, "重新开始", &Asker::no));
    }

    static eng::MenuItem* button(AlertLayer* alert, int tag)
    {
        // The buttons are children of the menu, not of the alert, hence two lookups. Null comes
        // back for a missing menu, a missing tag or a child that is no MenuItem, and tests use
        // that null to prove a button absent.
        eng::Node* menu = alert->getChildByTag(AlertLayer::kTagMenu);
        return menu ? dynamic_cast<eng::MenuItem*>(menu->getChildByTag(tag)) : nullptr;
    }
    static eng::Point centreOf(eng::Node* node)
    {
        // Taking the middle in the node's own space and then converting it keeps the tap
        // independent of anchor, parent offset and scale. A 135 x 40 button gives the local point
        // (67.5, 20).
        const eng::Size size = node->getContentSize();
        return node->convertToWorldSpace({size.width / 2, size.height / 2});
    }
    void press(AlertLayer* alert, int tag)
    {
        eng::MenuItem* item = button(alert, tag);
        // A fatal assertion inside a helper leaves the helper alone; the calling test carries on
        // with its next statement.
        ASSERT_NE(item, nullptr);
        tap(centreOf(item));
    }

    // Alerts get a raw pointer to this object. As a fixture member it lives until after the test
    // body and its tear-down.
    Asker asker_;
    CountingLayer* lower_ = nullptr;
};

TEST_F(AlertLayerTest, OneButtonAlertHasTheSingleFooterAndACentredButton)
{
    AlertLayer* alert = show(AlertLayer::create("存档已删除。", &asker_, "好", &Asker::yes));
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getColor(), (eng::Color3B{0, 0, 0}));
    // Black at 128 of 255 is the half-transparent dimming of the screen behind the box.
    EXPECT_EQ(alert->getOpacity(), 128);
    EXPECT_EQ(alert->getChildByTag(AlertLayer::kTagFooter)->getPictureName(), "footer_1.png");
    eng::Node* menu = alert->getChildByTag(AlertLayer::kTagMenu);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getChildrenCount(), 1u);
    eng::MenuItem* ok = button(alert, AlertLayer::kTagOkButton);
    ASSERT_NE(ok, nullptr);
    // Button positions are relative to the menu, so (0, 0) means centred on it.
    EXPECT_EQ(ok->getPosition(), eng::Vec2(0, 0));
    EXPECT_EQ(ok->getContentSize(), eng::Size(135, 40));
    auto* okLabel = dynamic_cast<eng::Label*>(dynamic_cast<eng::MenuItemLabel*>(ok)->getLabel());
    ASSERT_NE(okLabel, nullptr);
    EXPECT_EQ(okLabel->getString(), "好");
    EXPECT_EQ(okLabel->getFontName(), "");
    EXPECT_EQ(okLabel->getFontSize(), 20.0f);
    EXPECT_EQ(okLabel->getColor(), (eng::Color3B{16, 112, 255}));
}

TEST_F(AlertLayerTest, FirstButtonSendsBothEventsCallsOkAndCloses)
{
    // The press takes the alert off the scene, which drops the scene's reference; this RefPtr
    // keeps the object alive for the checks that follow.
    eng::RefPtr<AlertLayer> alert(show(AlertLayer::create("存档已删除。", &asker_, "好", &Asker::yes)));
    press(alert.get(), AlertLayer::kTagOkButton);
    // The comparison covers order as well as content: A_CONTINUE has to arrive before A_START.
    EXPECT_EQ(events_, (Events{"A_CONTINUE", "A_START"}));
    ASSERT_EQ(asker_.calls.size(), 1u);
    EXPECT_EQ(asker_.calls[0], std::make_pair(std::string("yes"), static_cast<eng::Node*>(alert.get())));
    EXPECT_EQ(alert->getParent(), nullptr);
    EXPECT_FALSE(touches().isRegistered(alert.get()));
    // With the alert unregistered, a touch falls through to the layer at priority 0 again, which
    // proves the modal block is lifted.
    tap({10, 10});
    EXPECT_EQ(lower_->began, 1);
}

TEST_F(AlertLayerTest, TwoButtonAlertPutsTheSecondButtonOnTheLeft)
{
    AlertLayer* alert = showQuestion();
    EXPECT_EQ(alert->getChildByTag(AlertLayer::kTagFooter)->getPictureName(), "footer_2.png");
    eng::Node* menu = alert->getChildByTag(AlertLayer::kTagMenu);
    ASSERT_EQ(menu->getChildrenCount(), 2u);
    // The close button comes first in the child list and so lands on the left. Two buttons of 135
    // fill the 270 board, which puts their centres at -67.5 and 67.5.
    EXPECT_EQ(menu->getChildren()[0]->getTag(), AlertLayer::kTagCloseButton);
    EXPECT_EQ(menu->getChildren()[1]->getTag(), AlertLayer::kTagOkButton);
    // Side by side, no padding, centred on the menu.
    EXPECT_EQ(button(alert, AlertLayer::kTagCloseButton)->getPosition(), eng::Vec2(-67.5f, 0));
    EXPECT_EQ(button(alert, AlertLayer::kTagOkButton)->getPosition(), eng::Vec2(67.5f, 0));
}

TEST_F(AlertLayerTest, SecondButtonSendsOnlyStartCallsCloseAndCloses)
{
    eng::RefPtr<AlertLayer> alert(showQuestion());
    press(alert.get(), AlertLayer::kTagCloseButton);
    // A_CONTINUE belongs to the first button; its absence here is what tells the two choices apart
    // in the events.
    EXPECT_EQ(events_, (Events{"A_START"}));
    ASSERT_EQ(asker_.calls.size(), 1u);
    EXPECT_EQ(asker_.calls[0].first, "no");
    EXPECT_EQ(alert->getParent(), nullptr);
}

TEST_F(AlertLayerTest, FirstButtonOfAQuestionDoesNotCallClose)
{
    showQuestion();
    // No reference is held in this test, so the alert is fetched by its tag and afterwards checked
    // only through the scene.
    press(static_cast<AlertLayer*>(scene()->getChildByTag(33)), AlertLayer::kTagOkButton);
    EXPECT_EQ(events_, (Events{"A_CONTINUE", "A_START"}));
    ASSERT_EQ(asker_.calls.size(), 1u);
    EXPECT_EQ(asker_.calls[0].first, "yes");
    EXPECT_EQ(scene()->getChildByTag(33), nullptr);
}

TEST_F(AlertLayerTest, LayoutHangsOnTheBackboard)
{
    AlertLayer* alert = showQuestion();
    eng::Node* board = alert->getChildByTag(AlertLayer::kTagBackboard);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getPosition(), eng::Vec2(160, 265));
    EXPECT_EQ(board->getScaleY(), 1.0f);  // a one-line message fits
    // Header, footer and menu are compared with this box rather than with fixed heights. For the
    // unstretched board it runs from y 215 to 315, giving the header 314, the footer 216 and the
    // menu 248. The one-point shifts make header and footer overlap the board.
    const eng::Rect box = board->boundingBox();

    eng::Node* header = alert->getChildByTag(AlertLayer::kTagHeader);
    EXPECT_EQ(header->getAnchorPoint(), eng::Vec2(0.5f, 0));
    EXPECT_EQ(header->getPosition(), eng::Vec2(160, box.maxY() - 1));
    eng::Node* footer = alert->getChildByTag(AlertLayer::kTagFooter);
    EXPECT_EQ(footer->getAnchorPoint(), eng::Vec2(0.5f, 1));
    EXPECT_EQ(footer->getPosition(), eng::Vec2(160, box.minY() + 1));
    EXPECT_EQ(alert->getChildByTag(AlertLayer::kTagMenu)->getPosition(), eng::Vec2(160, box.minY() + 1 + 32));

    auto* message = dynamic_cast<eng::Label*>(alert->getChildByTag(AlertLayer::kTagMessage));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getString(), "继续上次的调查吗？");
    EXPECT_EQ(message->getFontSize(), 16.0f);
    EXPECT_EQ(message->getColor(), (eng::Color3B{0, 0, 0}));
    EXPECT_EQ(message->getDimensions(), box.size);
    EXPECT_EQ(message->getHorizontalAlignment(), eng::TextAlignment::Center);
    EXPECT_EQ(message->getVerticalAlignment(), eng::VerticalTextAlignment::Center);
    EXPECT_EQ(message->boundingBox(), box);
    // Apart from 5 and 6, the tags from 1 to 7 are direct children of the alert, and each tag
    // doubles as the z-order. Renumbering a tag therefore also changes what is drawn over what.
    for (int tag = 1; tag <= 7; ++tag) {
        if (tag == 5 || tag == 6) continue;
        EXPECT_EQ(alert->getChildByTag(tag)->getZOrder(), tag);
    }
}

TEST_F(AlertLayerTest, TallMessageStretchesTheBackboard)
{
    const std::string tall = "第一行\n第二行\n第三行\n第四行\n第五行\n第六行\n第七行\n第八行";
    // A label without fixed dimensions reports its natural height. It must use the same empty font
    // name and size 16 as the alert's message, or the height compared below would differ.
    eng::Label* measure = eng::Label::create(tall, "", 16);
    ASSERT_GT(measure->getContentSize().height, kBoardHeight) << "the message must not fit for this test";
    AlertLayer* alert = showQuestion(tall.c_str());
    eng::Node* board = alert->getChildByTag(AlertLayer::kTagBackboard);
    const eng::Rect box = board->boundingBox();
    EXPECT_FLOAT_EQ(box.size.height, measure->getContentSize().height);
    EXPECT_FLOAT_EQ(box.size.width, kBoardWidth);
    // The board keeps its position while its height grows, so header and footer have to follow the
    // new edges instead of staying put.
    EXPECT_EQ(board->getPosition(), eng::Vec2(160, 265));
    EXPECT_EQ(dynamic_cast<eng::Label*>(alert->getChildByTag(AlertLayer::kTagMessage))->getDimensions(), box.size);
    EXPECT_EQ(alert->getChildByTag(AlertLayer::kTagHeader)->getPosition().y, box.maxY() - 1);
    EXPECT_EQ(alert->getChildByTag(AlertLayer::kTagFooter)->getPosition().y, box.minY() + 1);
}

TEST_F(AlertLayerTest, AlertClaimsEveryTouchWhileShown)
{
    // A screen menu at the engine's default priority, there before the alert.
    int screenPresses = 0;
    addPicture("main_btn_start.png", 60, 60);
    eng::MenuItemSprite* start = eng::MenuItemSprite::create(eng::Sprite::create("main_btn_start.png"), nullptr,
                                                             [&](eng::Ref*) { ++screenPresses; });
    eng::Menu* screenMenu = eng::Menu::create({start});
    screenMenu->setPosition(40, 40);
    scene()->addChild(screenMenu);

    AlertLayer* alert = showQuestion();
    // (40, 40) is the middle of the 60 x 60 start button, so a press would be counted if the touch
    // reached that menu. (300, 460) lies outside the board and tests the empty area.
    tap({40, 40});
    tap({300, 460});
    EXPECT_EQ(screenPresses, 0);
    EXPECT_EQ(lower_->began, 0);
    EXPECT_EQ(alert->getParent(), scene());  // taps beside the buttons do not close it
    EXPECT_TRUE(events_.empty());
}

TEST_F(AlertLayerTest, RemoveAnimationFadesThenRemovesOnce)
{
    eng::RefPtr<AlertLayer> alert(showQuestion());
    alert->removeAnimation();
    // At 0.05 s the fade is partly done: the alert is still in the scene and the board's opacity
    // lies strictly between 0 and 255. After another 0.1 s it has been removed.
    runFor(0.05f);
    EXPECT_EQ(alert->getParent(), scene());
    EXPECT_LT(alert->getChildByTag(AlertLayer::kTagBackboard)->getOpacity(), 255);
    EXPECT_GT(alert->getChildByTag(AlertLayer::kTagBackboard)->getOpacity(), 0);
    runFor(0.1f);
    EXPECT_EQ(alert->getParent(), nullptr);
    EXPECT_FALSE(touches().isRegistered(alert.get()));
    // Removal by animation is not an answer, so neither the asker nor the analytics hear of it.
    EXPECT_TRUE(asker_.calls.empty());
    EXPECT_TRUE(events_.empty());
}

TEST_F(AlertLayerTest, MissingTargetOrCloseSelectorIsHandled)
{
    // No close selector: no second button.
    AlertLayer* single = show(AlertLayer::create("A", &asker_, "OK", &Asker::yes, "Cancel",
                                                 static_cast<void (Asker::*)(eng::Node*)>(nullptr)));
    EXPECT_EQ(button(single, AlertLayer::kTagCloseButton), nullptr);
    EXPECT_EQ(single->getChildByTag(AlertLayer::kTagFooter)->getPictureName(), "footer_1.png");
    // The first alert has to go before the next is shown: both carry tag 33, and the last check
    // relies on that tag finding nothing.
    single->removeThis();
    // No target: the buttons still close the alert and send the events.
    AlertLayer* orphan =
        show(AlertLayer::create("B", static_cast<Asker*>(nullptr), "OK", &Asker::yes, "Cancel", &Asker::no));
    press(orphan, AlertLayer::kTagCloseButton);
    EXPECT_EQ(events_, (Events{"A_START"}));
    EXPECT_TRUE(asker_.calls.empty());
    EXPECT_EQ(scene()->getChildByTag(33), nullptr);
}

TEST_F(AlertLayerTest, WithoutTheBackboardPictureThereIsNoAlert)
{
    // This drops every registered frame, the backboard's included, so create has to report failure
    // by returning null.
    eng::SpriteFrameCache::instance().removeSpriteFrames();
    EXPECT_EQ(AlertLayer::create("C", &asker_, "OK", &Asker::yes), nullptr);
}

}  // namespace
