/*
 * Tests the meter bar, the toggle with a long press, and the base and button sprites. Each fixture
 * first registers pictures of known sizes, because the expected positions, rectangles and touch
 * points are worked out from them. The toggle tests put items into a menu, send touches by finger
 * id and let time pass with runFor between press and release; the fixture collects what the item
 * reports. The sprite tests read positions, visibility and modes directly after each call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommonTestSupport.h"
#include "common/BaseSprite.h"
#include "common/BtnSprite.h"
#include "common/CommonFunction.h"
#include "common/MenuItemToggleEx.h"
#include "common/MeterSprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ProgressTimer.h"

namespace {

using common_test::addPicture;
using common_test::StageTest;

// --- MeterSprite

class MeterSpriteTest : public StageTest {
protected:
    void SetUp() override
    {
        StageTest::SetUp();
        // The bar is smaller than its background in both directions, so a result that used the
        // wrong picture's size would show.
        addPicture("loading_bar_off.png", 200, 20);
        addPicture("loading_bar_on.png", 190, 12);
    }
};

TEST_F(MeterSpriteTest, BarFillsFromTheLeftOverTheCentreOfTheBackground)
{
    MeterSprite* meter = MeterSprite::create("loading_bar_off.png", "loading_bar_on.png");
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->getPictureName(), "loading_bar_off.png");
    eng::ProgressTimer* bar = meter->getProgress();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(meter->getChildByTag(MeterSprite::kTagProgress), bar);
    EXPECT_EQ(bar->getSprite()->getPictureName(), "loading_bar_on.png");
    // The middle of the 200 x 20 background, not of the 190 x 12 bar.
    EXPECT_EQ(bar->getPosition(), eng::Vec2(100, 10));
    EXPECT_EQ(bar->getMidpoint(), eng::Vec2(0, 0));
    // Only the width follows the percentage. With the midpoint at x 0 the left edge stays put, so
    // 50 % shows 190 / 2 = 95 of the width and all 12 of the height.
    EXPECT_EQ(bar->getBarChangeRate(), eng::Vec2(1, 0));
    EXPECT_EQ(meter->getPercentage(), 0.0f);
    meter->setPercentage(50);
    // Half the bar, from its left edge, at full height.
    EXPECT_EQ(bar->visibleRect(), eng::Rect(0, 0, 95, 12));
}

TEST_F(MeterSpriteTest, PercentageIsClamped)
{
    MeterSprite* meter = MeterSprite::create("loading_bar_off.png", "loading_bar_on.png");
    ASSERT_NE(meter, nullptr);
    // Values beyond either end, a fraction that must not be rounded, and the two limits
    // themselves.
    const std::pair<float, float> cases[] = {{-5, 0}, {150, 100}, {42.5f, 42.5f}, {100, 100}, {0, 0}};
    for (auto [given, shown] : cases) {
        meter->setPercentage(given);
        EXPECT_EQ(meter->getPercentage(), shown) << given;
        EXPECT_EQ(meter->getProgress()->getPercentage(), shown) << given;
    }
    // With the bar gone the meter has nowhere to keep a value: setting 30 must do no harm, and the
    // percentage reads 0.
    meter->removeChildByTag(MeterSprite::kTagProgress);
    meter->setPercentage(30);
    EXPECT_EQ(meter->getPercentage(), 0.0f);
}

TEST_F(MeterSpriteTest, BothFramesAreNeeded)
{
    EXPECT_EQ(MeterSprite::create(nullptr, "loading_bar_on.png"), nullptr);
    EXPECT_EQ(MeterSprite::create("loading_bar_off.png", nullptr), nullptr);
    // A name without a picture counts like a missing name: no meter is made at all.
    EXPECT_EQ(MeterSprite::create("loading_bar_off.png", "no_bar.png"), nullptr);
}

// --- MenuItemToggleEx

class ToggleTest : public StageTest {
protected:
    void SetUp() override
    {
        StageTest::SetUp();
        addPicture("icon_off.png", 40, 40);
        addPicture("icon_on.png", 40, 40);
    }

    // Builds new items on each call, because one test needs three toggles and an item can sit in
    // only one of them. They have no callbacks of their own; the toggle does the reporting.
    std::vector<eng::MenuItem*> subItems()
    {
        return {CommonFunction::createButton("icon_off.png", nullptr),
                CommonFunction::createButton("icon_on.png", nullptr)};
    }

    // Puts the item in a menu centred on (100, 100).
    void show(eng::MenuItem* item)
    {
        eng::Menu* menu = eng::Menu::create({item});
        menu->setPosition(100, 100);
        scene()->addChild(menu);
    }

    // Keeps the sender, so a test can check both how often the toggle reported and that it passed
    // itself.
    void tapped(eng::Ref* sender) { activations.push_back(sender); }
    void held(eng::Ref* sender) { longPresses.push_back(sender); }

    MenuItemToggleEx* createToggle()
    {
        MenuItemToggleEx* toggle = MenuItemToggleEx::createWithTarget(this, &ToggleTest::tapped, subItems());
        // Long presses go to a list of their own, apart from the activations that a release
        // causes.
        toggle->setLongPressSelector(eng::bind(this, &ToggleTest::held));
        show(toggle);
        return toggle;
    }

    std::vector<eng::Ref*> activations;
    std::vector<eng::Ref*> longPresses;
};

TEST_F(ToggleTest, HoldingReportsALongPressOnceAndTheReleaseStillToggles)
{
    MenuItemToggleEx* toggle = createToggle();
    // The default the times below are built around: nothing is reported after 0.4 s, and the
    // report is there after 0.6 s.
    EXPECT_EQ(toggle->getLongPressDuration(), 0.5f);
    touches().touchBegan(1, {100, 100});
    EXPECT_TRUE(toggle->isPressing());
    runFor(0.4f);
    EXPECT_TRUE(longPresses.empty());
    runFor(0.2f);
    EXPECT_EQ(longPresses, std::vector<eng::Ref*>{toggle});
    // The finger is still down here; pressing ends with the report, which is why another full
    // second brings no second one.
    EXPECT_FALSE(toggle->isPressing());
    runFor(1.0f);
    EXPECT_EQ(longPresses.size(), 1u);
    touches().touchEnded(1, {100, 100});
    // The long press does not use up the touch: letting go still moves the toggle from 0 to 1 and
    // activates it once.
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    EXPECT_EQ(activations, std::vector<eng::Ref*>{toggle});
}

TEST_F(ToggleTest, ShortPressOrLeavingFingerCancelsTheLongPress)
{
    MenuItemToggleEx* toggle = createToggle();
    // Shorter than the default, so the 0.2 s hold stays under it while the later waits go well
    // past it.
    toggle->setLongPressDuration(0.3f);
    touches().touchBegan(1, {100, 100});
    runFor(0.2f);
    touches().touchEnded(1, {100, 100});
    EXPECT_EQ(activations.size(), 1u);

    touches().touchBegan(2, {100, 100});
    runFor(0.1f);
    touches().touchMoved(2, {300, 400});  // off the item: unselected
    EXPECT_FALSE(toggle->isPressing());
    // Longer than the whole 0.3 s, so a timer left running after the finger moved off would fire
    // here.
    runFor(1.0f);
    touches().touchEnded(2, {300, 400});
    EXPECT_TRUE(longPresses.empty());
    EXPECT_EQ(activations.size(), 1u);
    // Still 1 from the first tap; the second finger was let go off the item and must not toggle it
    // back.
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
}

TEST_F(ToggleTest, WithoutALongPressItBehavesLikeAnOrdinaryToggle)
{
    int plainCount = 0, exCount = 0;
    eng::MenuItemToggle* plain = eng::MenuItemToggle::create(subItems(), [&](eng::Ref*) { ++plainCount; });
    MenuItemToggleEx* ex = MenuItemToggleEx::create(subItems(), [&](eng::Ref*) { ++exCount; });
    MenuItemToggleEx* zeroDuration = MenuItemToggleEx::create(subItems(), nullptr);
    // Pushes a null as a marker. A single report would make longPresses non-empty and fail the
    // last check.
    zeroDuration->setLongPressSelector([&](eng::Ref*) { longPresses.push_back(nullptr); });
    // A duration of 0 switches the long press off even though a selector is set.
    zeroDuration->setLongPressDuration(0);
    show(plain);
    show(ex);
    show(zeroDuration);
    // The three sit on one another; each menu is tapped alone.
    for (eng::MenuItem* item : std::vector<eng::MenuItem*>{plain, ex, zeroDuration}) {
        // Leaves only the tested item's menu enabled, since all three lie under the same point.
        // The cast is used unchecked, so the scene may hold nothing but menus in this test.
        for (eng::Node* menu : scene()->getChildren())
            dynamic_cast<eng::Menu*>(menu)->setEnabled(menu == item->getParent());
        // One hold below and one above the default 0.5 s, so a long press would have time to fire
        // in the second.
        for (float hold : {0.1f, 0.8f}) {
            touches().touchBegan(1, {100, 100});
            EXPECT_TRUE(item->isSelected());
            // The long press waits on a timer of this name; without a selector or a duration it
            // must not even be scheduled.
            EXPECT_FALSE(item->isScheduled("longPressSelected"));
            runFor(hold);
            touches().touchEnded(1, {100, 100});
            EXPECT_FALSE(item->isSelected());
        }
    }
    EXPECT_EQ(plainCount, 2);
    EXPECT_EQ(exCount, 2);
    // Two taps on two states lead back to the first, so all three must agree on the index as well
    // as on the counts.
    EXPECT_EQ(ex->getSelectedIndex(), plain->getSelectedIndex());
    EXPECT_EQ(zeroDuration->getSelectedIndex(), plain->getSelectedIndex());
    EXPECT_TRUE(longPresses.empty());
}

// --- BaseSprite and BtnSprite

class SpritesTest : public StageTest {
protected:
    void SetUp() override
    {
        StageTest::SetUp();
        addPicture("main_select_day_mon.png", 120, 60);
        addPicture("main_select_btn_lock.png", 24, 24);
        addPicture("chara.png", 20, 30);
    }
};

TEST_F(SpritesTest, BaseSpriteStandsOnItsPositionAndMovesOnlyWhenEnabled)
{
    // Moves by 10 to the right and 20 down per second once movement is enabled.
    BaseSprite* sprite = BaseSprite::create("chara.png", 50, 60, 10, -20);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getAnchorPoint(), eng::Vec2(0.5f, 0));
    EXPECT_EQ(sprite->getPosition(), eng::Vec2(50, 60));
    EXPECT_EQ(sprite->getVX(), 10.0f);
    EXPECT_EQ(sprite->getVY(), -20.0f);
    EXPECT_FALSE(sprite->isMoveEnabled());
    EXPECT_FALSE(sprite->isAliveEnabled());
    scene()->addChild(sprite);
    // Updates run from here on, so the unchanged position after 0.5 s is due to the move flag and
    // not to a missing update.
    sprite->scheduleUpdate();
    runFor(0.5f);
    EXPECT_EQ(sprite->getPosition(), eng::Vec2(50, 60));
    sprite->setMoveEnabled(true);
    // Called directly with one known step: 50 + 10 * 0.5 = 55 and 60 - 20 * 0.5 = 50.
    sprite->update(0.5f);
    EXPECT_EQ(sprite->getPosition(), eng::Vec2(55, 50));
    EXPECT_EQ(sprite->getPosX(), 55.0f);
    runFor(1.0f);
    // The second is made up of many frames whose rounding adds up, hence a tolerance rather than
    // an exact match.
    EXPECT_NEAR(sprite->getPosition().x, 65, 1e-3);
    EXPECT_NEAR(sprite->getPosition().y, 30, 1e-3);

    sprite->born();
    EXPECT_TRUE(sprite->isAliveEnabled());
    sprite->die();
    EXPECT_FALSE(sprite->isAliveEnabled());
    EXPECT_EQ(BaseSprite::create("missing.png", 0, 0, 0, 0), nullptr);
}

TEST_F(SpritesTest, BaseSpriteHitTestsUseItsBoundingBox)
{
    BaseSprite* sprite = BaseSprite::create("chara.png", 50, 60, 0, 0);  // box x 40..60, y 60..90
    EXPECT_TRUE(sprite->containsPoint({45, 80}));
    EXPECT_FALSE(sprite->containsPoint({45, 59}));
    EXPECT_TRUE(sprite->intersect(eng::Rect(58, 85, 10, 10)));
    // Begins at x 61, just past the right edge at 60; the rectangle above begins at 58 and
    // overlaps by 2.
    EXPECT_FALSE(sprite->intersect(eng::Rect(61, 85, 10, 10)));
}

TEST_F(SpritesTest, BtnSpriteOverlaysSitOnTheButtonAndStartHidden)
{
    BtnSprite* button = BtnSprite::create("main_select_day_mon.png", "main_select_day_mon.png",
                                          "main_select_day_mon.png", 30, 40);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    EXPECT_EQ(button->getPosition(), eng::Vec2(30, 40));
    EXPECT_EQ(button->getBtnMode(), BtnSprite::kBtnModeNormal);
    BaseSprite* highlight = button->getHighlightSprite();
    BaseSprite* lock = button->getLockSprite();
    ASSERT_NE(highlight, nullptr);
    ASSERT_NE(lock, nullptr);
    for (BaseSprite* overlay : {highlight, lock}) {
        EXPECT_EQ(overlay->getParent(), button);
        // The middle of the 120 wide button's bottom edge. Base sprites stand on their bottom
        // centre, so this puts an overlay of the same size exactly over the button.
        EXPECT_EQ(overlay->getPosition(), eng::Vec2(60, 0));
        EXPECT_FALSE(overlay->isVisible());
    }
    EXPECT_EQ(highlight->getColor(), (eng::Color3B{100, 100, 100}));
    ASSERT_EQ(lock->getChildrenCount(), 1u);
    eng::Node* mark = lock->getChildren().front();
    EXPECT_EQ(mark->getPictureName(), "main_select_btn_lock.png");
    // The centre of the 120 x 60 lock overlay, which the small lock mark is a child of.
    EXPECT_EQ(mark->getPosition(), eng::Vec2(60, 30));
}

TEST_F(SpritesTest, ChangeModeShowsAtMostOneOverlay)
{
    BtnSprite* button = BtnSprite::create("main_select_day_mon.png", "main_select_day_mon.png",
                                          "main_select_day_mon.png", 0, 0);
    struct Row {
        int mode;
        bool highlight, lock;
    };
    // Goes from one overlay straight to the other as well as through 0, so one left visible would
    // be noticed. Mode 7 belongs to neither overlay: it is stored as given and both are hidden.
    for (Row row : {Row{1, true, false}, Row{2, false, true}, Row{0, false, false}, Row{1, true, false},
                    Row{7, false, false}, Row{2, false, true}, Row{0, false, false}}) {
        button->changeMode(static_cast<BtnSprite::BtnMode>(row.mode));
        EXPECT_EQ(button->getBtnMode(), row.mode);
        EXPECT_EQ(button->getHighlightSprite()->isVisible(), row.highlight) << row.mode;
        EXPECT_EQ(button->getLockSprite()->isVisible(), row.lock) << row.mode;
    }
}

TEST_F(SpritesTest, BtnSpriteWithoutOverlayFramesStillChangesMode)
{
    // The two ways to end up without an overlay: no name given, and a name that has no picture.
    BtnSprite* button = BtnSprite::create("main_select_day_mon.png", nullptr, "missing_lock.png", 0, 0);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getHighlightSprite(), nullptr);
    EXPECT_EQ(button->getLockSprite(), nullptr);
    button->changeMode(BtnSprite::kBtnModeLock);
    EXPECT_EQ(button->getBtnMode(), BtnSprite::kBtnModeLock);
    // The button's own picture is the one that cannot be left out.
    EXPECT_EQ(BtnSprite::create(nullptr, nullptr, nullptr, 0, 0), nullptr);
}

}  // namespace
