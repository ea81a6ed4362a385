// The dial lock panels: building, the wheel arithmetic of both panels, the
// OK light, the clock digits of scene 3 and the OK hand-over.
#include <gtest/gtest.h>

#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "stage/StageTestSupport.h"

namespace {

using Dial = DialLockStageLayer;

// Drives the stage's dial panels with simulated taps and checks the number they enter, the digit
// pictures and the OK light. The fixture writes the pictures the panels show, and its helpers look
// each item up by tag in the close-up that is open at that moment. A test therefore calls
// startPlaying first, then addPickUpLayer with a close-up that holds a panel: 4 for four wheels,
// 15 for three. After that turn() taps the wheel buttons, while setting(), digit() and okPicture()
// read back the result.
class DialLockTest : public StageTest {
protected:
    void SetUp() override
    {
        StageTest::SetUp();
        for (const char* plate : {"main_key_plate_box_1.png", "main_key_plate_box_3.png"}) writePicture(plate, 260, 160);
        for (const char* button : {"main_key_btn_gold.png", "main_key_btn_silver.png"}) writePicture(button, 40, 20);
        writePicture("main_key_number.png", 40, 60);
        for (int digit = 0; digit <= 9; ++digit) {
            writePicture("main_key_number_" + std::to_string(digit) + ".png", 30, 40);
            writePicture("main_key_number_clock_" + std::to_string(digit) + ".png", 30, 40);
        }
        writePicture("main_key_btn_ok_off.png", 80, 30);
        writePicture("main_key_btn_ok_on.png", 80, 30);
    }

    // Null when no close-up is open or the open one has no panel. The other helpers use the result
    // unchecked, so they need a panel on screen.
    eng::Node* panel() const
    {
        eng::Node* closeUp = stage()->getSubScene();
        return closeUp ? closeUp->getChildByTag(Dial::kDialPanelTag) : nullptr;
    }
    // The up or down button of wheel 1..4, found in its own menu.
    eng::MenuItem* button(bool up, int wheel) const
    {
        int menuTag = up ? Dial::kDialUpMenuTag : Dial::kDialDownMenuTag;
        // Tags count up from wheel 1, so the up button of wheel 3 is kDialUpTag + 2.
        int tag = (up ? Dial::kDialUpTag : Dial::kDialDownTag) + wheel - 1;
        // Goes on past a menu that has the right tag but lacks the item, so it still works when
        // several menus share one tag. A wheel the panel lacks ends in null, which the wrap-around
        // test uses to tell three wheels from four.
        for (eng::Node* child : panel()->getChildren())
            if (child->getTag() == menuTag)
                if (eng::MenuItem* item = StageLayer::getMenuItem(child, tag)) return item;
        return nullptr;
    }
    // The sign picks the button and the size gives the number of taps: turn(4, -5) taps wheel 4's
    // down button five times.
    void turn(int wheel, int steps)
    {
        for (int i = 0; i < std::abs(steps); ++i) tapNode(button(steps > 0, wheel));
    }
    eng::MenuItemSprite* digit(int wheel) const
    {
        // The cast gives null for a missing child as well as for one of another type, so a single
        // ASSERT_TRUE covers both.
        return dynamic_cast<eng::MenuItemSprite*>(panel()->getChildByTag(Dial::kDialDigitTag + wheel - 1));
    }
    std::string okPicture() const
    {
        eng::Node* menu = panel()->getChildByTag(Dial::kDialOKMenuTag);
        // Relies on the OK item being the first child of its menu and a MenuItemSprite; the cast
        // does not check.
        return static_cast<eng::MenuItemSprite*>(menu->getChildren().front())->getPictureName();
    }
    int setting() const { return stage()->getDialInputNumber(); }
};

TEST_F(DialLockTest, FourWheelPanelOpensAtZeroOverItsCloseUp)
{
    TestStage* stage = startPlaying(StageLayer::kMonday);
    stage->addPickUpLayer(4);
    ASSERT_TRUE(panel());
    EXPECT_EQ(setting(), 0);
    EXPECT_EQ(stage->getDialAnswer(), 7085);
    // Four digits reach from 0 to 9999, so no turn of the wheels can match -1.
    EXPECT_EQ(stage->getDialBadAnswer(), -1);
    EXPECT_EQ(panel()->getZOrder(), Dial::kDialPanelTag);
    for (int wheel = 1; wheel <= 4; ++wheel) {
        ASSERT_TRUE(digit(wheel));
        EXPECT_EQ(digit(wheel)->getPictureName(), "main_key_number_0.png");
        // The plain digits are tinted black; the clock digits of scene 3 are checked for white
        // instead.
        EXPECT_EQ(digit(wheel)->getNormalImage()->getColor(), (eng::Color3B{0, 0, 0}));
        ASSERT_TRUE(button(true, wheel));
        ASSERT_TRUE(button(false, wheel));
    }
    EXPECT_EQ(okPicture(), "main_key_btn_ok_off.png");
    eng::Node* plate = panel()->getChildByTag(Dial::kDialPlateTag);
    EXPECT_EQ(plate->getPosition(), eng::Point(160, 290));
    EXPECT_EQ(panel()->getChildByTag(Dial::kDialWheelMenuTag)->getPosition(), eng::Point(160, 290));
    // The up button sits on its wheel, the down button under it.
    eng::Rect wheelBox = worldBox(panel()->getChildByTag(Dial::kDialWheelMenuTag)->getChildren().front());
    // Y grows upward, so the lowest edge of the up button must lie above the top edge of the
    // wheel.
    EXPECT_GT(worldBox(button(true, 1)).minY(), wheelBox.maxY());
    EXPECT_LT(worldBox(button(false, 1)).maxY(), wheelBox.minY());
}

TEST_F(DialLockTest, WheelsTurnWithWrapAround)
{
    struct Case {
        int wheels;
        int closeUp;
        std::vector<std::pair<int, int>> turns;  // wheel, steps (negative: down)
        int setting;
    };
    // Wheel 1 is the leftmost digit, worth 1000 on four wheels and 100 on three. Wheels wrap
    // without a carry: one step down from 0 on the last wheel gives 9, not 9999, and eleven steps
    // down on wheel 3 of four end at 9, so the setting is 90.
    const Case cases[] = {
        {4, 4, {{1, 1}}, 1000},
        {4, 4, {{4, -1}}, 9},
        {4, 4, {{2, 10}}, 0},
        {4, 4, {{1, 7}, {3, 8}, {4, -5}}, 7085},
        {4, 4, {{3, -11}}, 90},
        {3, 15, {{1, 1}}, 100},
        {3, 15, {{3, -1}}, 9},
        {3, 15, {{2, 10}}, 0},
        {3, 15, {{1, 3}, {2, 5}, {3, 7}}, 357},
    };
    TestStage* stage = startPlaying(StageLayer::kMonday);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wheels << " wheels, expecting " << c.setting);
        // Every case counts from zero on the same stage, so opening a close-up has to reset the
        // setting the case before left.
        stage->addPickUpLayer(c.closeUp);
        ASSERT_TRUE(panel());
        EXPECT_EQ(button(true, 4) != nullptr, c.wheels == 4);
        for (auto [wheel, steps] : c.turns) turn(wheel, steps);
        EXPECT_EQ(setting(), c.setting);
        int rest = c.setting;
        // Peels digits off from the right: 7085 checks 5 on wheel 4, then 8, 0 and 7. Leading
        // zeros are checked too, so a setting of 9 on four wheels must read 0009.
        for (int wheel = c.wheels; wheel >= 1; --wheel, rest /= 10)
            EXPECT_EQ(digit(wheel)->getPictureName(), "main_key_number_" + std::to_string(rest % 10) + ".png");
    }
}

TEST_F(DialLockTest, OkLightsOnlyOnTheAnswerAndEveryTurnClicks)
{
    TestStage* stage = startPlaying(StageLayer::kMonday);
    stage->addPickUpLayer(4);
    turn(1, 7);
    turn(3, 8);
    // Four steps down from 0 give 6, so the setting is 7086, one step short of the answer.
    turn(4, -4);
    EXPECT_EQ(okPicture(), "main_key_btn_ok_off.png");
    turn(4, -1);
    EXPECT_EQ(setting(), 7085);
    EXPECT_EQ(okPicture(), "main_key_btn_ok_on.png");
    // Wheel 2 moves to 1, which makes 7185: the light must also go out again when the answer is
    // left.
    turn(2, 1);
    EXPECT_EQ(okPicture(), "main_key_btn_ok_off.png");
    // One click per tap: 7 + 8 + 4 + 1 + 1 = 21.
    EXPECT_EQ(audio().countCalls("playEffect"), 21u);
    for (const auto& call : audio().calls()) EXPECT_EQ(call.args.at(0), "SE_Key_Dial.mp3");
}

TEST_F(DialLockTest, OkHandsTheSettingToTheStageAsHotSpot244)
{
    TestStage* stage = startPlaying(StageLayer::kMonday);
    stage->addPickUpLayer(15);
    // Wheel 2 is the tens digit of the three-wheel panel, hence the setting of 20 below.
    turn(2, 2);
    tapNode(panel()->getChildByTag(Dial::kDialOKMenuTag)->getChildren().front());
    EXPECT_EQ(stage->taps, std::vector<int>{Dial::kDialOKTag});
    EXPECT_EQ(setting(), 20);

    stage->tapPickUpClose(nullptr);
    stage->tapDialOK();  // no close-up: nothing
    // Still the single entry from the tap above, so the call without a close-up added none.
    EXPECT_EQ(stage->taps.size(), 1u);
}

TEST_F(DialLockTest, PanelTakesTheTouchesOfItsCloseUp)
{
    TestStage* stage = startPlaying(StageLayer::kMonday);
    stage->addPickUpLayer(4);
    tap({160, 130});  // the close-up's back button lies under the panel
    // The close-up would be gone had the tap reached the back button.
    EXPECT_TRUE(stage->getSubScene());
    EXPECT_TRUE(stage->taps.empty());
}

TEST_F(DialLockTest, SceneThreeShowsClockDigitsFromTheFirstTurn)
{
    TestStage* stage = startPlaying(StageLayer::kMonday);
    stage->moveScene(kSceneIndex3, false);
    stage->addPickUpLayer(4);
    // Opening the panel in scene 3 is not enough for clock digits; it still starts with the plain
    // black ones.
    EXPECT_EQ(digit(1)->getPictureName(), "main_key_number_0.png");
    EXPECT_EQ(digit(1)->getNormalImage()->getColor(), (eng::Color3B{0, 0, 0}));
    turn(1, 1);
    // Only wheel 1 turns, yet all four wheels must change to clock pictures, the untouched ones
    // showing the clock's 0.
    const char* expected[] = {"main_key_number_clock_1.png", "main_key_number_clock_0.png",
                              "main_key_number_clock_0.png", "main_key_number_clock_0.png"};
    for (int wheel = 1; wheel <= 4; ++wheel) {
        EXPECT_EQ(digit(wheel)->getPictureName(), expected[wheel - 1]);
        EXPECT_EQ(digit(wheel)->getNormalImage()->getColor(), (eng::Color3B{255, 255, 255}));
        // The pressed look has to change along with the normal one, or a touched wheel would show
        // another digit.
        EXPECT_EQ(digit(wheel)->getSelectedImage()->getPictureName(), expected[wheel - 1]);
    }
    // The three-wheel panel keeps its plain digits there.
    stage->addPickUpLayer(15);
    turn(1, 1);
    EXPECT_EQ(digit(1)->getPictureName(), "main_key_number_1.png");
}

TEST_F(DialLockTest, WheelButtonsDoNothingWithoutAPanel)
{
    TestStage* stage = startPlaying(StageLayer::kMonday);
    stage->addPickUpLayer(4);
    // The reference keeps the button alive after its panel has left the stage, so it can still be
    // passed as the sender below.
    eng::RefPtr<eng::MenuItem> up(button(true, 1));
    stage->addPickUpLayer(1);  // a close-up without a panel
    stage->tapDialKeyUp(up.get());
    stage->tapPickUpClose(nullptr);
    // The call above ran with a close-up that has no panel, this one runs with no close-up at all;
    // both must leave the setting at 0.
    stage->tapDialKeyUp(up.get());
    EXPECT_EQ(setting(), 0);
}

}  // namespace
