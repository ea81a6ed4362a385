// The input layer of a real game scene, touched through the engine's touch
// dispatcher as a finger would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "game/GameLayer.h"
#include "game/HelloWorld.h"
#include "game/InputLayer.h"
#include "game_layer/GameTestSupport.h"

namespace game_test {
namespace {

// Writes whole numbers without decimals so that expected reports stay short. std::to_string gives
// 200 as "200.000000"; trimming zeros stops at the point, leaving "200.", and the point is then
// dropped. 0.5 stays "0.5".
std::string pointText(eng::Vec2 p)
{
    auto number = [](float v) {
        std::string text = std::to_string(v);
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
        return text;
    };
    return "(" + number(p.x) + "," + number(p.y) + ")";
}

// Writes down every report, in order.
class RecordingTouchDelegate : public TouchDelegate {
public:
    // Statuses are recorded as their enum numbers. In the drag test below, 2 is left, 4 is right
    // and 1 is none.
    void setTouchStatus(_TouchStatus status) override { reports.push_back("status " + std::to_string(status)); }
    void changeTouchStatus(_TouchStatus status) override { reports.push_back("change " + std::to_string(status)); }
    void changeTouchMoved(eng::Vec2 delta) override { reports.push_back("delta " + pointText(delta)); }
    void touchBegan(eng::Vec2 at) override { reports.push_back("began " + pointText(at)); }
    void touchMoved(eng::Vec2 at) override { reports.push_back("moved " + pointText(at)); }
    void touchEnded(eng::Vec2 at) override { reports.push_back("ended " + pointText(at)); }
    std::vector<std::string> reports;
};

class InputLayerTest : public GameFixture {
protected:
    InputLayer* input() const { return game()->getInputLayer(); }

    static eng::TouchDispatcher& touches() { return eng::Director::instance().getTouchDispatcher(); }
    // Begins and ends at one point with no move between, so a tap leaves the input layer's last
    // point as it was.
    static void tap(eng::Vec2 at)
    {
        touches().touchBegan(1, at);
        touches().touchEnded(1, at);
    }

    // A new game with play started by the first tap.
    void startPlaying()
    {
        startGame(false);
        ASSERT_NE(input(), nullptr);
        // This tap is used up by starting play. Tests set their delegate afterwards, so it never
        // shows up in their reports.
        tap(kMiddle);
        ASSERT_TRUE(game()->getIsGameStart());
    }

    // A button of 60 x 60 points centred on `at`, in a menu at the engine's
    // default menu priority on the game scene.
    void addButton(eng::Vec2 at)
    {
        eng::Node* picture = eng::Node::create();
        picture->setContentSize({60, 60});
        eng::MenuItemSprite* button = eng::MenuItemSprite::create(picture, nullptr, [this](eng::Ref*) { ++buttonTaps; });
        button->setContentSize({60, 60});
        button->setPosition(at);
        eng::Menu* menu = eng::Menu::create({button});
        // With the menu at the origin, the button's position is also its place in the game scene,
        // where the taps are aimed.
        menu->setPosition(0, 0);
        game()->addChild(menu, 50, 50);
    }

    // Lies left of the centre line at x = 160, and outside the button that one test puts at x =
    // 200, which covers 170 to 230.
    static constexpr eng::Vec2 kMiddle{100, 300};
    int buttonTaps = 0;
};

// Two flags are involved: the input layer's own isStarted and the scene's game start flag.
// Lowering the scene's flag by hand shows that later taps do not raise it again, because the input
// layer remembers having started.
TEST_F(InputLayerTest, TheFirstCompletedTapStartsPlayOnce)
{
    startGame(false);
    ASSERT_NE(input(), nullptr);
    EXPECT_EQ(input()->getTouchPriority(), 0);

    touches().touchBegan(1, kMiddle);
    EXPECT_FALSE(game()->getIsGameStart()) << "a touch that has not ended starts nothing";
    touches().touchEnded(1, kMiddle);
    EXPECT_TRUE(input()->isStarted());
    EXPECT_TRUE(game()->getIsGameStart());

    // Until the scene's flag is up, taps are not play yet; none starts again.
    game()->setIsGameStart(false);
    for (int i = 0; i < 3; ++i) tap(kMiddle);
    EXPECT_FALSE(game()->getIsGameStart());
    EXPECT_TRUE(input()->isStarted());
}

TEST_F(InputLayerTest, ATouchAMenuButtonTakesNeverReachesTheInputLayer)
{
    startGame(false);
    RecordingTouchDelegate delegate;
    input()->setTouchDelegate(&delegate);
    const eng::Vec2 onButton{200, 300};
    addButton(onButton);

    tap(onButton);
    EXPECT_EQ(buttonTaps, 1);
    EXPECT_FALSE(input()->isStarted()) << "the start tap went through the button";

    tap(kMiddle);
    ASSERT_TRUE(game()->getIsGameStart());
    // Drops anything the starting tap reported, so the check below concerns the button touch
    // alone.
    delegate.reports.clear();
    touches().touchBegan(2, onButton);
    // A shift of 5 points stays inside the button, which reaches 30 points each way, so the
    // release still counts as a tap.
    touches().touchMoved(2, onButton + eng::Vec2(5, 5));
    touches().touchEnded(2, onButton + eng::Vec2(5, 5));
    EXPECT_EQ(buttonTaps, 2);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(delegate.reports.empty()) << delegate.reports.front();
    EXPECT_EQ(input()->getTouchStatus(), kTouchStatusNone);
}

TEST_F(InputLayerTest, ReportsADragToItsDelegate)
{
    startPlaying();
    RecordingTouchDelegate delegate;
    input()->setTouchDelegate(&delegate);

    touches().touchBegan(1, {50, 200});
    touches().touchMoved(1, {60, 210});
    touches().touchMoved(1, {200, 215});
    touches().touchEnded(1, {200, 215});

    // A status is reported on every step, a change only when it differs from the one before: 50
    // and 60 are both left, 200 is right. Deltas run from the previous move, not from the start of
    // the touch, so the second is 200 - 60 = 140 and 215 - 210 = 5.
    EXPECT_EQ(delegate.reports, (std::vector<std::string>{
                                    "began (50,200)", "status 2", "change 2",                   //
                                    "moved (60,210)", "status 2", "delta (0,0)",                // the first move
                                    "moved (200,215)", "status 4", "change 4", "delta (140,5)",  //
                                    "ended (200,215)", "status 1", "change 1"}));
}

TEST_F(InputLayerTest, TheCentreLineCountsAsLeft)
{
    startPlaying();
    RecordingTouchDelegate delegate;
    input()->setTouchDelegate(&delegate);
    const float centre = eng::Director::instance().getWinSize().width / 2;
    ASSERT_EQ(centre, 160);

    // Covers both edges of the screen, the centre itself and half a point past it: 0, 160, 160.5
    // and 320.
    struct Case {
        float x;
        _TouchStatus status;
    } cases[] = {{0, kTouchStatusLeft}, {centre, kTouchStatusLeft}, {centre + 0.5f, kTouchStatusRight},
                 {2 * centre, kTouchStatusRight}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        delegate.reports.clear();
        touches().touchBegan(1, {c.x, 300});
        EXPECT_EQ(input()->getTouchStatus(), c.status);
        // Began, status and change. The change comes even when two cases in a row are left,
        // because the end of the previous touch set the status back to none.
        ASSERT_EQ(delegate.reports.size(), 3u);
        EXPECT_EQ(delegate.reports[1], "status " + std::to_string(c.status));
        touches().touchEnded(1, {c.x, 300});
    }
}

TEST_F(InputLayerTest, WithoutADelegateATouchChangesOnlyStatusAndLastPoint)
{
    startPlaying();
    // With a null delegate the layer has to skip its reports and still keep its own state.
    input()->setTouchDelegate(nullptr);
    ASSERT_EQ(input()->getLastPoint(), eng::Vec2());

    touches().touchBegan(1, {240, 300});
    EXPECT_EQ(input()->getTouchStatus(), kTouchStatusRight);
    EXPECT_EQ(input()->getLastPoint(), eng::Vec2()) << "only moves set the last point";
    // Going from x = 240 to 100 crosses the centre, so the status flips from right to left in
    // mid-touch.
    touches().touchMoved(1, {100, 320});
    EXPECT_EQ(input()->getTouchStatus(), kTouchStatusLeft);
    EXPECT_EQ(input()->getLastPoint(), eng::Vec2(100, 320));
    // Ends away from the last move, which shows that the end point is not stored: the last point
    // stays (100,320).
    touches().touchEnded(1, {110, 330});
    EXPECT_EQ(input()->getTouchStatus(), kTouchStatusNone);
    EXPECT_EQ(input()->getLastPoint(), eng::Vec2(100, 320));

    EXPECT_TRUE(input()->isStarted());
    EXPECT_TRUE(game()->getIsGameStart());
    EXPECT_FALSE(game()->getIsGameOver());
    EXPECT_EQ(input()->getTouchDelegate(), nullptr);
}

TEST_F(InputLayerTest, AfterTheDayEndsNothingIsReported)
{
    startPlaying();
    RecordingTouchDelegate delegate;
    input()->setTouchDelegate(&delegate);
    // Raised by hand after play has started, so game over alone silences the touch. In play, the
    // same touch at x = 100 would set the status to left.
    game()->setIsGameOver(true);

    touches().touchBegan(1, kMiddle);
    touches().touchMoved(1, kMiddle + eng::Vec2(10, 0));
    touches().touchEnded(1, kMiddle + eng::Vec2(10, 0));
    EXPECT_TRUE(delegate.reports.empty());
    EXPECT_EQ(input()->getTouchStatus(), kTouchStatusNone);
}

}  // namespace
}  // namespace game_test
