/*
 * Checks who gets a touch when a modal overlay is open. Handlers are asked in order of priority,
 * the lowest number first, and the overlay keeps every touch that gets to it. The fixture puts two
 * counting layers under the overlays, and each test adds overlays and menus, taps through the
 * dispatcher, and reads the press counters, the layer counts and the calls noted by a
 * RecordingReceiver. Receivers and counters are locals handed over by pointer, so they have to
 * outlive the taps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommonTestSupport.h"
#include "common/CommonFunction.h"
#include "common/ModalLayer.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace {

using common_test::addPicture;
using common_test::CountingLayer;
using common_test::StageTest;

// Stands in for a stage that listens to a close-up's drags.
class RecordingReceiver : public ModalTouchReceiver {
public:
    void touchBegan(eng::Point location) override { calls.push_back("began " + text(location)); }
    void touchMove(eng::Point location) override { calls.push_back("move " + text(location)); }
    void touchEnd() override { calls.push_back("end"); }
    void touchCancel() override { calls.push_back("cancel"); }
    std::vector<std::string> calls;

private:
    // Cuts positions to whole numbers, which is enough for the whole points used here.
    static std::string text(eng::Point p) { return std::to_string(int(p.x)) + "," + std::to_string(int(p.y)); }
};

// Adds two listeners that an open overlay must keep touches from, one at priority 0 and one at
// -129.
class ModalLayerTest : public StageTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because scene() is used right after it.
        StageTest::SetUp();
        below_ = CountingLayer::create(0);
        scene()->addChild(below_);
        // The lowest-priority screen handler of the game: the stage's arrows.
        arrows_ = CountingLayer::create(-129);
        scene()->addChild(arrows_);
    }

    // A menu with one 40 x 40 button centred on (100, 100).
    eng::Menu* addButtonMenu(eng::Node* parent, int priority, int* presses)
    {
        addPicture("btn_close.png", 40, 40);
        eng::MenuItemSprite* button =
            CommonFunction::createButton("btn_close.png", [presses](eng::Ref*) { ++*presses; });
        // The menu is returned so that a test can move it; the button moves along and reaches 20
        // points to each side of the new position.
        eng::Menu* menu = eng::Menu::create({button});
        menu->setPosition(100, 100);
        menu->setTouchPriority(priority);
        parent->addChild(menu);
        return menu;
    }

    CountingLayer* below_ = nullptr;
    CountingLayer* arrows_ = nullptr;
};

// The standard overlay sits over the item bar (-140) and under the game's
// pause button (-142); a result overlay opens above both, whatever the order
// they were added in, and each overlay's menu sits just above it.
TEST_F(ModalLayerTest, OverlaysSitBetweenTheGamesHandlersByTheirPriority)
{
    int pausePresses = 0;
    addButtonMenu(scene(), -142, &pausePresses)->setPosition(280, 440);
    ModalLayer* standard = ModalLayer::create();
    RecordingReceiver onStandard;
    standard->setTouchReceiver(&onStandard);
    int standardPresses = 0;
    // The priority is asked of the overlay itself, as it depends on the one the overlay was
    // created with.
    addButtonMenu(standard, standard->getModalLayerMenuPriority(), &standardPresses)->setPosition(200, 300);
    scene()->addChild(standard);
    CountingLayer* itemBar = CountingLayer::create(-140);
    scene()->addChild(itemBar);  // added later, still under the overlay

    // The first tap goes to the pause button at -142, ahead of the overlay. The second hits the
    // overlay's own button. The third hits no button, so the overlay takes it and tells its
    // receiver, and the item bar hears none of them.
    tap({280, 440});
    tap({200, 300});
    tap({50, 50});
    EXPECT_EQ(pausePresses, 1);
    EXPECT_EQ(standardPresses, 1);
    EXPECT_EQ(onStandard.calls, (std::vector<std::string>{"began 50,50", "end"}));
    EXPECT_EQ(itemBar->began, 0);

    // At -143 this overlay is asked before the pause button at -142.
    ModalLayer* result = ModalLayer::create(-143);
    RecordingReceiver onResult;
    result->setTouchReceiver(&onResult);
    int resultPresses = 0;
    addButtonMenu(result, result->getModalLayerMenuPriority(), &resultPresses)->setPosition(100, 100);
    // The child order of -1 places it behind its siblings, so being asked first can come only from
    // its priority.
    scene()->addChild(result, -1);
    tap({100, 100});
    tap({280, 440});
    tap({200, 300});
    EXPECT_EQ(resultPresses, 1);
    EXPECT_EQ(pausePresses, 1);
    EXPECT_EQ(standardPresses, 1);
    // The spots that pressed the pause and standard buttons before now reach only the result
    // overlay's receiver.
    EXPECT_EQ(onResult.calls, (std::vector<std::string>{"began 280,440", "end", "began 200,300", "end"}));
    // Still the two calls from the first round: the overlay underneath heard nothing new.
    EXPECT_EQ(onStandard.calls.size(), 2u);
}

TEST_F(ModalLayerTest, OverlaySwallowsEveryTouchWithOrWithoutAReceiver)
{
    ModalLayer* overlay = ModalLayer::create();
    scene()->addChild(overlay);
    // No receiver is set for these two taps, and they must be swallowed all the same.
    tap({10, 10});
    tap({300, 470});
    RecordingReceiver receiver;
    overlay->setTouchReceiver(&receiver);
    tap({160, 240});
    EXPECT_EQ(below_->began + arrows_->began, 0);
    EXPECT_EQ(receiver.calls, (std::vector<std::string>{"began 160,240", "end"}));
}

TEST_F(ModalLayerTest, ReceiverHearsTheWholeDragInWindowPoints)
{
    // A priority of -133 still comes before the arrows at -129.
    ModalLayer* overlay = ModalLayer::create(-133);
    overlay->setPosition(50, 50);  // the location stays in window points
    scene()->addChild(overlay);
    RecordingReceiver receiver;
    overlay->setTouchReceiver(&receiver);
    touches().touchBegan(1, {20, 30});
    touches().touchMoved(1, {25, 36});
    touches().touchMoved(1, {40, 60});
    touches().touchEnded(1, {40, 60});
    touches().touchBegan(2, {5, 5});
    // A cancelled touch is told apart from a lifted one: the receiver hears "cancel", not "end".
    touches().touchCancelled(2, {5, 5});
    // A second finger cancels the first before it begins; the first's
    // later moves and lift are heard no more.
    touches().touchBegan(3, {7, 7});
    touches().touchBegan(4, {9, 9});
    touches().touchMoved(3, {8, 8});
    touches().touchEnded(3, {8, 8});
    touches().touchEnded(4, {9, 9});
    // From finger 3 on: it begins at 7,7, finger 4 cancels it and begins at 9,9, finger 3's move
    // and lift are dropped, and finger 4's lift gives the closing "end". A receiver thus has at
    // most one drag open at a time.
    EXPECT_EQ(receiver.calls, (std::vector<std::string>{"began 20,30", "move 25,36", "move 40,60", "end", "began 5,5",
                                                        "cancel", "began 7,7", "cancel", "began 9,9", "end"}));
    EXPECT_EQ(arrows_->began, 0);
}

TEST_F(ModalLayerTest, MenuAtTheMenuPriorityWorksAndOneAtTheEngineDefaultDoesNot)
{
    ModalLayer* overlay = ModalLayer::create();
    scene()->addChild(overlay);
    int onOverlay = 0;
    addButtonMenu(overlay, overlay->getModalLayerMenuPriority(), &onOverlay);
    int lowered = 0;
    // This menu is a child of the overlay and has its button under the second tap, so only its
    // priority can keep it from being pressed.
    eng::Menu* defaultMenu = addButtonMenu(overlay, eng::Menu::kDefaultPriority, &lowered);
    defaultMenu->setPosition(200, 300);

    tap({100, 100});
    tap({200, 300});
    EXPECT_EQ(onOverlay, 1);
    EXPECT_EQ(lowered, 0);  // the overlay took it first
    tap({10, 400});         // beside the button: the overlay takes it
    EXPECT_EQ(onOverlay, 1);
    EXPECT_EQ(below_->began + arrows_->began, 0);
}

TEST_F(ModalLayerTest, CloseCallBackRemovesTheOverlayAndTouchesReachBelowAgain)
{
    // The reference held here keeps the overlay alive after its removal, so that it can still be
    // questioned below.
    eng::RefPtr<ModalLayer> overlay(ModalLayer::create());
    scene()->addChild(overlay.get());
    addPicture("btn_back.png", 40, 40);
    eng::MenuItemSprite* back =
        CommonFunction::createButton("btn_back.png", eng::bind(overlay.get(), &ModalLayer::menuCloseCallBack));
    eng::Menu* menu = eng::Menu::create({back});
    menu->setPosition(100, 100);
    menu->setTouchPriority(overlay->getModalLayerMenuPriority());
    overlay->addChild(menu);

    tap({100, 100});
    // One frame is run before the checks, so the overlay does not have to be gone while the touch
    // is still being handled.
    frame();
    EXPECT_EQ(overlay->getParent(), nullptr);
    EXPECT_FALSE(overlay->isRunning());
    EXPECT_FALSE(touches().isRegistered(overlay.get()));
    // The same spot as before: with the button and overlay gone, the tap gets to the arrows.
    tap({100, 100});
    EXPECT_EQ(arrows_->began, 1);
}

TEST_F(ModalLayerTest, OverlayOffStageSwallowsNothing)
{
    // Nothing in the scene owns the overlay at first, so this reference keeps it.
    eng::RefPtr<ModalLayer> overlay(ModalLayer::create());
    tap({50, 50});
    // Creating an overlay is not enough to block touches; it has to be in the running scene.
    EXPECT_EQ(arrows_->began, 1);
    scene()->addChild(overlay.get());
    tap({50, 50});
    // The count stays at 1 while the overlay is up and goes to 2 once it is removed, so blocking
    // begins and ends with its time on stage.
    EXPECT_EQ(arrows_->began, 1);
    overlay->removeFromParentAndCleanup(true);
    tap({50, 50});
    EXPECT_EQ(arrows_->began, 2);
}

}  // namespace
