/*
 * Friday's tables list the views, hot spots, dial locks and conversation ends that belong to this
 * day, and the class supplies the handlers they point to. A tap leads through the hot-spot table
 * to a close-up, a conversation or a handler; handlers record progress in event bits, and the view
 * tables name those bits as conditions for their rows and pictures. Story scenes are chains: one
 * conversation's end starts its effects and, with a delay, the next conversation, so the delays
 * must match the lengths of the effects. Touches are switched off at the start of such a chain and
 * come back in the handler of its last talk. The drawer's waiting time lives in drawerPutTime_,
 * where 0 means that no wait is running.
 */
#include "stage/days/Stage5Layer.h"

#include "common/CommonFunction.h"
#include "common/SoundActions.h"
#include "common/UtilClock.h"
#include "engine/actions/Basic.h"
#include "engine/actions/Composite.h"
#include "engine/director/Director.h"
#include "engine/objects/Number.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ParticleSmoke.h"
#include "item/ItemInfo.h"
#include "item/ItemLayer.h"
#include "stage/StageSupport.h"

using namespace layout;

using namespace day_tables;

namespace {

// ---- Friday's layout: its own rows and its pictures for base hot spots

constexpr int kWatchClosed = bit(Stage5Layer::kEventWatchClosed);
// These constants are masks built with bit(), for the set and clear conditions of the tables,
// where several can be joined with |. hasEvent, setEvent and fields such as onceBit take the plain
// kEvent number instead, so the two kinds cannot be exchanged.
constexpr int kRoosterPlayed = bit(Stage5Layer::kEventRoosterPlayed);
constexpr int kRecorderClosed = bit(Stage5Layer::kEventRecorderClosed);
constexpr int kLockerDialOpened = bit(Stage5Layer::kEventLockerDialOpened);
constexpr int kDrawerUnlocked = bit(Stage5Layer::kEventDrawerUnlocked);
constexpr int kWatchInDrawer = bit(Stage5Layer::kEventWatchInDrawer);
constexpr int kDrawerWaitOver = bit(Stage5Layer::kEventDrawerWaitOver);
constexpr int kVoiceHeard = bit(Stage5Layer::kEventVoiceHeard);
constexpr int kSecretSeen = bit(Stage5Layer::kEventSecretSeen);
// Shared by the tables, for views built after the rooster scene, and by the code that changes the
// picture in views already standing.
constexpr PictureRef kTelevisionAfterRooster{2, 2, 3};
// The small lock under the sheet and the small key it keeps.
constexpr SheetLock kSheetLock{.openedBit = Stage5Layer::kEventSheetDialOpened,
                               .keyClosedBit = Stage5Layer::kEventSmallKeyClosed,
                               .keyTag = 52,
                               .keyMenu = Stage5Layer::kFridayBlinkMenuTag};
// The number is the close-up that holds the dial: hot spot 7, the locker's lock, opens close-up 4.
// The two answers must differ, because tapDialOKButton tells the locks apart by them.
constexpr DialLockRow kDialLocks[] = {{4, &dial_locks::kFridayBox}, {15, &dial_locks::kFridaySheet}};
constexpr Room kRoom{.sheetLock = kSheetLock, .basketLaterBit = Stage5Layer::kEventLockerDialOpened};

// Picture {1, 5, 2} is also given to item 17 in close-up 5, which hot spot 16 opens, so the far
// and the near view should change together.
constexpr DayRow kScene0[] = {
    {.row = {.tag = 16, .kind = I, .picture = {1, 5, 2}, .at = L(82, -144), .scale = 0.34}},
};
constexpr PictureChange kScene0Changes[] = {
    {.itemTag = 106, .picture = {1, 1, 2}, .when = {.set = kVoiceHeard}, .sprite = true},
};
// playRoosterScene puts the same picture on sprite 121 by hand, since the scene is already
// standing when the event happens.
constexpr PictureChange kScene1Changes[] = {
    {.itemTag = 121, .picture = kTelevisionAfterRooster, .when = {.set = kRoosterPlayed}, .sprite = true},
};

// The pillow, and on a real Friday the amulet beside it (isRealFriday).
constexpr DayRow kCloseUp1[] = {
    {.row = {.tag = 101, .kind = S, .picture = {1, 1, 1}, .at = L(178, -303), .scale = 0.9, .iPadDy = 11.25}},
    {.row = {.tag = 18, .kind = I, .picture = {1, 7, 0}, .at = L(219.5, -86)}, .shownWhile = {.clear = kSecretSeen}},
};
// The locker: its lock (7) and then the watch (19) lie over the locker
// picture (6) and take the touch before it.
constexpr DayRow kCloseUp3[] = {
    {.row = {.tag = 2016, .kind = S, .picture = {1, 3, 1}, .at = C(0, -240)},
     .shownWhile = {.clear = kLockerDialOpened}},
    {.row = {.tag = 2017, .kind = S, .picture = {1, 10, 0}, .at = C(0, -255)},
     .shownWhile = {.set = kLockerDialOpened, .clear = kWatchClosed}},
    {.row = {.tag = 7, .kind = V, .at = C(0, -240), .size = {205, 68}}, .shownWhile = {.clear = kLockerDialOpened}},
    {.row = {.tag = 19, .kind = V, .at = C(0, -255), .size = {100, 75}},
     .shownWhile = {.set = kLockerDialOpened, .clear = kWatchClosed}},
    {.row = {.tag = 6, .kind = I, .picture = {1, 3, 0}, .at = C(0, -355), .anchor = {0.5, 0}},
     .pictureOnce = {1, 3, 2},
     .onceBit = Stage5Layer::kEventLockerDialOpened},
};
constexpr DayRow kCloseUp5[] = {
    {.row = {.tag = 11, .kind = I, .picture = {1, 6, 0}, .at = L(242, -114)}},
};
constexpr PictureChange kCloseUp5Changes[] = {
    {.itemTag = 17, .picture = {1, 5, 2}},
};
// Here the television is a menu item with its own handler, so the row has no .sprite, unlike those
// for sprites 121 and 2018.
constexpr PictureChange kCloseUp7Changes[] = {
    {.itemTag = 24, .picture = kTelevisionAfterRooster, .when = {.set = kRoosterPlayed}},
};
constexpr PictureChange kCloseUp8And9Changes[] = {
    {.itemTag = 2018, .picture = kTelevisionAfterRooster, .when = {.set = kRoosterPlayed}, .sprite = true},
};
// The open drawer: the recorder, the watch after the minute, the watch
// lying there (checkDrawerWait runs before these are built).
constexpr DayRow kCloseUp9[] = {
    {.row = {.tag = 31, .kind = I, .picture = {2, 10, 1}, .at = L(164.5, -190)},
     .shownWhile = {.set = kDrawerUnlocked, .clear = kRecorderClosed}},
    {.row = {.tag = 30, .kind = I, .picture = {2, 10, 2}, .at = L(164.5, -268.5)},
     .shownWhile = {.set = kDrawerUnlocked | kDrawerWaitOver}},
    {.row = {.tag = 29, .kind = I, .picture = {2, 10, 3}, .at = L(164.5, -313)},
     .shownWhile = {.set = kDrawerUnlocked | kWatchInDrawer, .clear = kDrawerWaitOver}},
};
constexpr DayRow kCloseUp11[] = {
    {.row = {.tag = 2019, .kind = S, .picture = {2, 5, 4}, .at = C(0, -215), .iPadDy = 17.5}},
};
constexpr DayRow kCloseUp12[] = {
    {.row = {.tag = 36, .kind = I, .picture = {4, 4, 0}, .at = L(61, -330)}},
};
// Under the sheet: the touch area beside the lock, the lock, the key's
// light; all wait for the sheet to be slid aside.
constexpr DayRow kCloseUp14[] = {
    {.row = {.tag = 49, .kind = V, .at = L(202.5, -265.5), .size = {37.5, 25}, .shown = false}},
    {.row = {.tag = 50, .kind = I, .picture = {3, 3, 2}, .at = L(170, -238), .shown = false},
     .pictureOnce = {3, 3, 3},
     .onceBit = Stage5Layer::kEventSheetDialOpened},
    {.row = {.tag = 52, .kind = B, .at = L(170, -238), .shown = false, .blink = {0.1, 0.2, false}},
     .menu = Stage5Layer::kFridayBlinkMenuTag},
};
// The lamp, off (17) and on (18): the box in the wardrobe.
constexpr DayRow kCloseUp17And18[] = {
    {.row = {.tag = 43, .kind = I, .picture = {3, 6, 0}, .at = L(65, -235)}},
};

// These lists hold just the views to which Friday adds rows or picture changes; .index is the
// number of the scene or close-up, not the position in the list.
constexpr DayView kScenes[] = {
    {.index = 0, .rows = kScene0, .changes = kScene0Changes},
    {.index = 1, .changes = kScene1Changes},
};
constexpr DayView kCloseUps[] = {
    {.index = 1, .rows = kCloseUp1},
    {.index = 3, .rows = kCloseUp3},
    {.index = 5, .rows = kCloseUp5, .changes = kCloseUp5Changes},
    {.index = 7, .changes = kCloseUp7Changes},
    {.index = 8, .changes = kCloseUp8And9Changes},
    {.index = 9, .rows = kCloseUp9, .changes = kCloseUp8And9Changes},
    {.index = 11, .rows = kCloseUp11},
    {.index = 12, .rows = kCloseUp12},
    {.index = 14, .rows = kCloseUp14},
    {.index = 17, .rows = kCloseUp17And18},
    {.index = 18, .rows = kCloseUp17And18},
};

// ---- items: the bit in itemFlag_ that marks each as obtained

constexpr int kSmallKey = 1;
constexpr int kWatch = 22;
constexpr int kRecorder = 24;
constexpr int kAmulet = 26;
// Pairs of item index and bit, so the watch, item 22, is marked by bit 2. Bits start at 1 because
// closedItem turns away 0 and below. Two items on one bit would make the first one obtained count
// for both, and the other's conversation would not come.
constexpr BelongingBit kBelongingBits[] = {{kSmallKey, 1}, {kWatch, 2}, {23, 3}, {kRecorder, 4}, {kAmulet, 5}};

// ---- the tablet

constexpr int kTabletKeys[] = {1,  3,  5,  6,  7,  8,  12, 13, 14, 16, 17, 19,
                               21, 26, 29, 31, 34, 35, 43, 45, 50, 51, 52, 111};

// Menus that setSceneTouchEnable switches, in the view and the open close-up:
// Friday's 1999 besides the usual ones.
constexpr int kFridayMenus[] = {2000, 4000, 1999, 2001, 2002, 2015, 2003};

// The six smoke systems along the bottom edge: their depth below it and
// the seconds of their sway.
constexpr float kSmokeY[Stage5Layer::kSmokeCount] = {0, -150, -300, -300, -150, 0};
// The seconds for one way of the sway: system 2 moves out in 0.125 and back in 0.125, a full swing
// of 0.25. Both arrays need an entry for each system, as a missing one would silently become 0.
constexpr float kSmokeSway[Stage5Layer::kSmokeCount] = {0.075f, 0.1f, 0.125f, 0.125f, 0.1f, 0.075f};

constexpr const char* kFridayMusic = "BGM_Stage5.mp3";
constexpr const char* kHospitalMusic = "BGM_Hospital.mp3";
constexpr const char* kVoiceMusic = "BGM_Oikomareru.mp3";
constexpr const char* kSheetSound = "SE_Sheet.mp3";
// Equals the length of the alarm sequence in endFinaleFire: 0.5 + 3.0 + 1.5 + 0.9 + 0.1 = 6.0.
// Change the two together, or the epilogue starts before the effect volume is back.
constexpr float kFinaleClearDelay = 6.0f;

// The closing sequence's flickers: the conversation whose end makes one,
// the wait before it, the conversation that follows and after how long.
struct ClosingFlicker {
    // Both times count from the end of conversation id, not one from the other, so after must
    // cover delay plus the 1.0 second that the flicker itself takes.
    int id;
    float delay;
    int next;
    float after;
};
// For 90008 the flicker waits 0.5 and runs 1.0, so 90009 starts at 1.5, just as it is over. After
// 90011 there is half a second of rest before 90012, which has no row here and so reaches
// endClosing through the conversation-end table.
constexpr ClosingFlicker kClosingFlickers[] = {
    {90008, 0.5f, 90009, 1.5f},
    {90009, 0, 90010, 1.0f},
    {90010, 0, 90011, 1.0f},
    {90011, 0, 90012, 1.5f},
};

eng::Size windowSize()
{
    return eng::Director::instance().getWinSize();
}

}  // namespace

// ---- the hot-spot table

const Stage5Layer::HotSpotRow Stage5Layer::kHotSpots[] = {
    {.tag = 1, .closeUp = 1},
    {.tag = 2, .handler = &Stage5Layer::tapBed},
    {.tag = 3, .handler = &Stage5Layer::tapPillow},
    {.tag = 4, .closeUp = 2},
    {.tag = 5, .handler = &Stage5Layer::tapDoor},
    {.tag = 6, .handler = &Stage5Layer::tapLocker},
    {.tag = 7, .closeUp = 4},
    {.tag = 8, .conversation = 1060},
    {.tag = 9, .conversation = 1060},
    {.tag = 10, .handler = &Stage5Layer::tapNurseCall},
    {.tag = 11, .handler = &Stage5Layer::tapVase},
    {.tag = 12, .closeUp = 5},
    {.tag = 13, .conversation = 1052},
    {.tag = 14, .closeUp = 5},
    {.tag = 15, .conversation = 1051},
    {.tag = 16, .closeUp = 5},
    {.tag = 17, .handler = &Stage5Layer::tapBedsideTable},
    {.tag = 18, .conversation = 201},
    {.tag = 19, .handler = &Stage5Layer::takeWatch},
    {.tag = 20, .conversation = 1250},
    {.tag = 21, .closeUp = 8},
    {.tag = 22, .handler = &Stage5Layer::tapDrawer},
    {.tag = 23, .closeUp = 7},
    {.tag = 24, .handler = &Stage5Layer::tapTelevision},
    {.tag = 25, .closeUp = 10},
    {.tag = 26, .handler = &Stage5Layer::tapWasteBasket},
    {.tag = 27, .conversation = 1240},
    {.tag = 29, .handler = &Stage5Layer::takeWatchBack},
    {.tag = 31, .handler = &Stage5Layer::takeRecorder},
    {.tag = 32, .conversation = 1410},
    {.tag = 33, .conversation = 1430},
    {.tag = 34, .closeUp = 12},
    {.tag = 35, .conversation = 1420},
    {.tag = 36, .handler = &Stage5Layer::tapNote},
    {.tag = 37, .closeUp = 13},
    {.tag = 38, .conversation = 1610},
    {.tag = 39, .closeUp = 16},
    {.tag = 40, .closeUp = 17},
    {.tag = 42, .handler = &Stage5Layer::tapLamp},
    {.tag = 43, .handler = &Stage5Layer::tapWardrobeBox},
    {.tag = 45, .closeUp = 14},
    {.tag = 46, .conversation = 1650},
    {.tag = 47, .conversation = 1670},
    {.tag = 49, .conversation = 1644},
    {.tag = 50, .handler = &Stage5Layer::tapSmallLock},
    {.tag = 51, .handler = &Stage5Layer::slideSheet},
    {.tag = 52, .handler = &Stage5Layer::takeSmallKey},
    {.tag = kDialOKTag, .handler = &Stage5Layer::tapDialOKButton},
};

// ---- the conversation-end table (every other conversation ends quietly)

const Stage5Layer::ConversationEndRow Stage5Layer::kConversationEnds[] = {
    {101, &Stage5Layer::endOpeningTalk},
    {201, &Stage5Layer::endSecretFound},
    {202, &Stage5Layer::endSecretEvent},
    {1041, &Stage5Layer::endSaved},
    {1641, &Stage5Layer::endSaved},
    {5010, &Stage5Layer::endSaved},
    {5011, &Stage5Layer::endDrawerOpened},
    {5220, &Stage5Layer::endSaved},
    {5221, &Stage5Layer::endSaved},
    {5240, &Stage5Layer::endSaved},
    {1211, &Stage5Layer::endVoice},
    {1212, &Stage5Layer::endVoiceHeard},
    {5230, &Stage5Layer::endRooster},
    {5231, &Stage5Layer::endRoosterPlayed},
    {6001, &Stage5Layer::endFinaleVisitor},
    {6002, &Stage5Layer::endFinaleFight},
    {6101, &Stage5Layer::endFinaleDoor},
    {6003, &Stage5Layer::endFinaleBlackLifted},
    {6004, &Stage5Layer::endFinaleStill},
    {6005, &Stage5Layer::endFinaleSecondFight},
    {6102, &Stage5Layer::endFinaleFlash},
    {6006, &Stage5Layer::endFinaleFire},
    {10000, &Stage5Layer::endOpening},
    {10001, &Stage5Layer::endOpeningHospital},
    {30000, &Stage5Layer::liftBadEndingBlack},
    {30001, &Stage5Layer::endBadEnding},
    {90005, &Stage5Layer::endClosingTalk},
    {90006, &Stage5Layer::endClosingPause},
    {90100, &Stage5Layer::endClosingScene},
    {90007, &Stage5Layer::endClosingStill},
    {90012, &Stage5Layer::endClosing},
};

// ---- construction

bool Stage5Layer::init(bool continued)
{
    if (!DayStage::init(continued)) return false;
    // No watch is in the drawer yet; checkDrawerWait takes 0 as no wait running.
    drawerPutTime_ = 0;

    // The answer and the event answer hold a symbol no key makes: Friday's
    // tablet only knows the bad ending and the wrong message.
    fillIntegers(tabletAnswer_.get(), {-1});
    fillIntegers(tabletEventAnswer_.get(), {-1});
    // These symbols must also stand in kTabletKeys, which supplies the keys, or the bad ending
    // could not be entered.
    fillIntegers(tabletBadEndingAnswer_.get(), {1, 50, 19, 21});
    for (int key : kTabletKeys) tabletKeys_->addObject(eng::Integer::create(key));

    finishDayInit(continued, kFriday);
    return true;
}

// ---- scenes and close-ups

void Stage5Layer::prepareCloseUp(int index, ModalLayer* /*closeUp*/)
{
    if (index != 9) return;
    CommonFunction::myEffectPlayWithFile(kSheetSound);
    checkDrawerWait();
    // Asks for the events and not for what checkDrawerWait has just done. The end of the wait is
    // saved at once but the rooster event only when its talks are over, so a scene broken off in
    // between starts again the next time the drawer is opened.
    if (hasEvent(kEventDrawerWaitOver) && !hasEvent(kEventRoosterPlayed)) playRoosterScene();
}

// Corrects the finished pillow close-up in ways its rows do not express: the weekday on which the
// game is played, and a scale for the iPad.
void Stage5Layer::finishCloseUp(int index, ModalLayer* closeUp)
{
    if (index != 1) return;
    // The row for item 18 tests just whether the secret was seen, so on other weekdays the amulet
    // is built and then hidden here.
    if (!isPlayedOnItsWeekday()) setVisibleMenuItem(closeUp, kFridayMenuTag, 18, false);
    if (CommonFunction::isIPad())
        if (eng::Node* pillow = closeUp->getChildByTag(101)) pillow->setScale(0.7f);
}

void Stage5Layer::addPickUpLayer(int index)
{
    addPickUpLayer(index, kPickUpTag);
    // The rooster scene began while the drawer was built: its touches too
    // stay off until the scene is over.
    if (roosterStarting_) {
        // Cleared at once, so that the next close-up opened keeps its touches.
        roosterStarting_ = false;
        // playRoosterScene has already switched touches off, but that could not reach the menus of
        // a layer still being built.
        setSceneTouchEnable(false);
    }
}

// An early look does not merely fail, it starts the wait afresh. If the wait were 60 seconds and
// the watch was put in at 1000, a look at 1030 moves the start to 1030; a look at 1090 is still
// too early, as the test is strictly greater, and moves it to 1090. Once the wait is over, or with
// no watch put in, nothing changes.
void Stage5Layer::checkDrawerWait()
{
    if (hasEvent(kEventDrawerWaitOver) || drawerPutTime_ == 0) return;
    const std::time_t now = UtilClock::now();
    // A clock set back gives a negative time since the start: within the
    // minute, so the wait starts again as after any early look.
    if (now > drawerPutTime_ + kDrawerWaitSeconds) {
        // Saved straight away, so that gameResume finds the wait over and does not begin another.
        setEvent(kEventDrawerWaitOver);
        saveStage();
    } else {
        drawerPutTime_ = now;
    }
}

// Starts the scene while close-up 9 is still being built. The room's television changes now, the
// one beside the drawer when talk 5230 ends. The flag lets addPickUpLayer switch off the new
// layer's touches, and endRoosterPlayed switches them on again after 5231.
void Stage5Layer::playRoosterScene()
{
    setNodeSpriteFrameName(getMainScene(), 121, pictureName(kTelevisionAfterRooster));
    setSceneTouchEnable(false);
    roosterStarting_ = true;
    // Sound and talk get the same delay of 0.5, so they begin together.
    playSEWithDelay("SE_Rooster.mp3", 0.5f);
    startConversation(5230, 0.5f);
}

// ---- hot spots

void Stage5Layer::tapSceneTopMenuTap(eng::Ref* sender)
{
    auto* node = dynamic_cast<eng::Node*>(sender);
    // Once the voice was heard, a tap on the scene brings just a short talk in place of its usual
    // effect. Tag 10, the nurse call, is let through because its handler starts the finale;
    // without that exception the game could not be finished. A sender that is not a node goes to
    // the base handler.
    if (node && itemLayer() && hasEvent(kEventVoiceHeard) && node->getTag() != 10) {
        talkBeforeFinale(node);
        return;
    }
    DayStageOf::tapSceneTopMenuTap(sender);
}

void Stage5Layer::talkBeforeFinale(eng::Node* sender)
{
    startConversation(sender->getTag() == 32 ? 302 : 301);
}

void Stage5Layer::tapBed(eng::Node*)
{
    startConversation(hasEvent(kEventRoosterPlayed) ? 1012 : 1010);
}

void Stage5Layer::tapPillow(eng::Node*)
{
    startConversation(hasEvent(kEventLockerDialOpened) ? 1013 : 1011);
}

void Stage5Layer::tapDoor(eng::Node*)
{
    CommonFunction::myEffectPlayWithFile("SE_Door.mp3", false, 1.0f, 1.0f, 3.0f);
    // Opens close-up 3, the locker, whose rows depend on whether its lock has been opened and the
    // watch taken.
    addPickUpLayer(3);
}

// The picture answers only when the locker is open and the watch has been obtained. Before that
// the areas 7 and 19 lying over it handle the touches that matter, and a tap beside them does
// nothing.
void Stage5Layer::tapLocker(eng::Node*)
{
    if (hasEvent(kEventLockerDialOpened) && hasEvent(kEventWatchClosed)) startConversation(1043);
}

void Stage5Layer::tapNurseCall(eng::Node*)
{
    // The call has two uses: an ordinary hot spot until the voice was heard, and afterwards the
    // start of the finale.
    if (!hasEvent(kEventVoiceHeard)) {
        playHotSpot("SE_Nurse_Call.mp3", 1020, 6);
        return;
    }
    // The finale.
    StageLayer::showStillImage(kStillNo1);
    playSEWithDelay("SE_Horror3.mp3", 1.25f);
    // From here the talks run without the player: 6001, 6002, 6101, 6003, 6004, 6005, 6102, 6006
    // and then the epilogue. The ids are not in numerical order, so follow the handlers when
    // inserting a step.
    setSceneTouchEnable(false);
    startConversation(6001, 1.25f);
}

void Stage5Layer::tapVase(eng::Node*)
{
    // The opened lock is tested first because the sheet has been slid by then too. The talks are
    // 1071 before the sheet is moved, 1070 once it was slid and 1072 after the lock is open;
    // tapNote and tapWardrobeBox choose among theirs in the same way.
    if (hasEvent(kEventSheetDialOpened))
        startConversation(1072);
    else
        startConversation(hasEvent(kEventSheetSlid) ? 1070 : 1071);
}

void Stage5Layer::tapBedsideTable(eng::Node*)
{
    startConversation(hasEvent(kEventRoosterPlayed) ? 1053 : 1050);
}

void Stage5Layer::takeWatch(eng::Node* sender)
{
    // The watch in the locker is a sprite with a separate touch area, row 19, over it. The sender
    // is only that area, so the sprite must be hidden by its own tag.
    setVisibleSprite(getSubScene(), 2017, false);
    takeHotSpotItem(sender, kWatch);
}

// The order of the tests matters. A selected key is tried first, then the locked drawer answers
// with a talk. An unlocked drawer is opened from close-up 8; in the open one a selected watch is
// put in, and a tap without it does nothing.
void Stage5Layer::tapDrawer(eng::Node*)
{
    if (isSelected(kSmallKey)) {
        CommonFunction::myEffectPlayWithFile("SE_Key.mp3");
        setEvent(kEventDrawerUnlocked);
        useItem(kSmallKey, false);
        // The drawer does not open yet: endDrawerOpened opens it when this talk is over, and saves
        // the unlocking.
        startConversation(5011);
    } else if (!hasEvent(kEventDrawerUnlocked)) {
        startConversation(1220);
    } else if (getPickupIndex() == 8) {
        addPickUpLayer(9);
    } else if (isSelected(kWatch)) {
        setEvent(kEventWatchInDrawer);
        // The wait starts here, after the event bit, and is not an event itself; on resuming,
        // gameResume rebuilds it from that bit.
        drawerPutTime_ = UtilClock::now();
        useItem(kWatch, true);
        // The drawer close-up was built while row 29's condition was still false, so the watch has
        // to be shown by hand.
        setVisibleMenuItem(getSubScene(), kFridayMenuTag, 29, true);
        startConversation(5221);
    }
}

void Stage5Layer::tapTelevision(eng::Node*)
{
    if (!hasEvent(kEventRoosterPlayed)) {
        startConversation(1210);
        return;
    }
    // Touches stay off through talks 1211 and 1212, until endVoiceHeard.
    setSceneTouchEnable(false);
    startConversation(1211);
}

void Stage5Layer::takeWatchBack(eng::Node* sender)
{
    // Stops the wait, so the watch must be put in again for the rooster. The event that it lies in
    // the drawer is cleared later, when closedItem sees its frame closed.
    drawerPutTime_ = 0;
    takeHotSpotItem(sender, kWatch);
}

void Stage5Layer::takeRecorder(eng::Node* sender)
{
    takeHotSpotItem(sender, kRecorder);
}

void Stage5Layer::tapNote(eng::Node*)
{
    if (hasEvent(kEventSheetDialOpened))
        startConversation(1423);
    else
        startConversation(hasEvent(kEventSheetSlid) ? 1421 : 1422);
}

void Stage5Layer::tapWardrobeBox(eng::Node*)
{
    if (hasEvent(kEventSheetDialOpened))
        startConversation(1662);
    else
        startConversation(hasEvent(kEventSheetSlid) ? 1660 : 1661);
}

void Stage5Layer::slideSheet(eng::Node*)
{
    // Only the first sliding of the game saves; the hint beside the lock
    // shows while the lock is shut.
    if (!hasEvent(kEventSheetSlid)) {
        setEvent(kEventSheetSlid);
        saveStage();
    }
    // Runs at each sliding, not just the first, because close-up 14 builds the lock, its light and
    // the hint hidden.
    slideSheetOver(kSheetLock);
    if (!hasEvent(kEventSheetDialOpened)) setVisibleMenuItem(getSubScene(), kFridayMenuTag, 49, true);
}

void Stage5Layer::takeSmallKey(eng::Node* sender)
{
    takeHotSpotItem(sender, kSmallKey);
}

void Stage5Layer::tapDialOKButton(eng::Node*)
{
    // The dial closes whether the setting is right or wrong; answerLockerDial then opens the
    // locker itself.
    tapPickUpClose(nullptr);
    const bool right = getDialInputNumber() == getDialAnswer();
    // Both dials share this button, so the answer now in force shows which lock is meant.
    if (getDialAnswer() == dial_locks::kFridaySheet.answer)
        answerSheetDial(right);
    else
        answerLockerDial(right);
}

void Stage5Layer::answerSheetDial(bool right)
{
    // The common part for a lock under a sheet; the hint with tag 49 is Friday's own and is
    // handled below. It belongs to close-up 14, hence the test of the index.
    answerSheetLock(kSheetLock, right);
    // The hint beside the lock: shown after a wrong setting, gone once open.
    if (getPickupIndex() == 14) setVisibleMenuItem(getSubScene(), kFridayMenuTag, 49, !right);
}

void Stage5Layer::answerLockerDial(bool right)
{
    // The dial of an open locker can still be set right: just the talk follows, without a second
    // unlocking.
    if (right && hasEvent(kEventLockerDialOpened)) {
        startConversation(1043);
        return;
    }
    if (right) {
        CommonFunction::myEffectPlayWithFile("SE_Unlock.mp3");
        // Must come before close-up 3 is built, since its rows read this bit: the lock and its
        // touch area go, and the watch with its own appears.
        setEvent(kEventLockerDialOpened);
    }
    // Reached after a wrong setting too, which shows the locker again; talk 1042 follows only
    // while the lock is shut.
    addPickUpLayer(3);
    if (right)
        startConversation(1041);
    else if (!hasEvent(kEventLockerDialOpened))
        startConversation(1042);
}

// ---- the nurse-call tablet

void Stage5Layer::tabletAnswerBadEnding()
{
    badClear();
}

void Stage5Layer::tabletAnswerNG()
{
    startConversation(1022);
}

// ---- the story

eng::FiniteTimeAction* Stage5Layer::musicChange(float fadeOut, float wait, const char* name, float fadeIn, float settle)
{
    // Steps with a time of 0 or less are left out, so one function serves changes with and without
    // a pause. endVoice passes 0.5 for all four times: fade out, wait, start the track, settle,
    // fade in, together 2.0 seconds.
    std::vector<eng::FiniteTimeAction*> steps;
    if (fadeOut > 0) steps.push_back(FadeOutBgmAction::create(fadeOut, true));
    if (wait > 0) steps.push_back(eng::DelayTime::create(wait));
    steps.push_back(PlayBgmAction::create(name, true));
    if (settle > 0) steps.push_back(eng::DelayTime::create(settle));
    steps.push_back(FadeInBgmAction::create(fadeIn));
    return eng::Sequence::create(steps);
}

void Stage5Layer::runOnBlackout(std::initializer_list<eng::FiniteTimeAction*> actions)
{
    // Without a blackout layer the effects are dropped, but the callers start the next
    // conversation by themselves, so the story goes on. Two calls in a row run side by side, not
    // one after the other.
    eng::Node* blackout = getBlackOutLayer();
    eng::Sequence* sequence = eng::Sequence::create(actions);
    if (blackout) blackout->runAction(sequence);
}

void Stage5Layer::showStillImage(eng::Ref* number)
{
    // Unpacks the number object and passes its value to the base version; null or an object of
    // another type does nothing.
    if (auto* still = dynamic_cast<eng::Integer*>(number)) StageLayer::showStillImage(still->getValue());
}

// The opening runs 10000, endOpening, 10001, endOpeningHospital and, 1.25 seconds later, gameStart
// with talk 101. Touches, switched off here, come back in endOpeningTalk.
void Stage5Layer::prologue()
{
    setLightStatus(0, 0);
    CommonFunction::myBackgroundMusicPlayWithFile(kFridayMusic, true);
    setSceneTouchEnable(false);
    startConversation(10000, 1.0f);
}

void Stage5Layer::gameStart()
{
    DayStage::gameStart();
    startConversation(101);
}

void Stage5Layer::skipPrologue()
{
    skipOpeningTo(kHospitalMusic, {});
}

void Stage5Layer::gameResume()
{
    DayStage::gameResume();
    // endVoice changed the track during play, so a game resumed after that event must start with
    // the voice music.
    fadeInResumed(hasEvent(kEventVoiceHeard) ? kVoiceMusic : kHospitalMusic);
    moveScene(kSceneIndex0, false);
    // The minute in the drawer counts from now: the time the app was away
    // does not count.
    if (hasEvent(kEventWatchInDrawer) && !hasEvent(kEventDrawerWaitOver)) drawerPutTime_ = UtilClock::now();
    setLightStatus(0, 0);
}

void Stage5Layer::ending()
{
    // Black is reached after 0.5 and held for 0.25, well before talk 90005 at 1.5. The closing
    // then runs 90005, 90006, 90100, 90007, 90008 to 90012 and ends in endClosing.
    runOnBlackout({eng::Show::create(), eng::FadeTo::create(0.5f, 255), eng::DelayTime::create(0.25f)});
    if (eng::Node* chapter = getChapterLayer()) chapter->removeFromParentAndCleanup(true);
    startConversation(90005, 1.5f);
}

void Stage5Layer::changeSceneEnding()
{
    moveScene(kSceneIndex6, false);
    // Comes after the move, so that it works on the menus of the scene just brought up.
    setSceneTouchEnable(false);
}

// ---- the finale's effects

void Stage5Layer::loopSE_Fire_Alarm()
{
    // Plays the alarm once and books its own next call after 0.945 seconds. The booked action
    // carries a tag, by which stopSE_Fire_Alarm finds it.
    CommonFunction::myEffectPlayWithFile("SE_Fire_Alarm_Loop.mp3");
    eng::Action* again = eng::Sequence::create(
        {eng::DelayTime::create(0.945f), eng::CallFunc::create(this, &Stage5Layer::loopSE_Fire_Alarm)});
    again->setTag(kFireAlarmActionTag);
    runAction(again);
}

void Stage5Layer::stopSE_Fire_Alarm()
{
    // Cancels the next repeat; an alarm sound already started is not cut off.
    stopActionByTag(kFireAlarmActionTag);
}

void Stage5Layer::createParticleSmoke()
{
    // Six systems have five gaps between them: with a width of 1000 the step is 200 and they stand
    // at 0, 200, 400, 600, 800 and 1000, both edges included.
    const float step = windowSize().width / 5;
    for (int i = 0; i < kSmokeCount; ++i) {
        eng::ParticleSmoke* smoke = eng::ParticleSmoke::create();
        if (!smoke) continue;
        smoke->setPosition(step * static_cast<float>(i), kSmokeY[i]);
        smoke->setSpeed(250);
        smoke->setEmitterMode(eng::ParticleSmoke::EmitterMode::Gravity);
        smoke->setDuration(eng::ParticleSmoke::kDurationInfinity);
        smoke->setEndColor({1.0f, 1.0f, 1.0f, 1.0f});
        // The same number serves as drawing order and as tag; removeParticleSmoke finds the
        // systems by that tag.
        addChild(smoke, kSmokeTag + i, kSmokeTag + i);
        eng::MoveBy* sway = eng::MoveBy::create(kSmokeSway[i], {50, 0});
        // The reversed move brings the system back to its start, so the endless sway does not
        // drift.
        smoke->runAction(eng::RepeatForever::create(eng::Sequence::create({sway, sway->reverse()})));
    }
}

void Stage5Layer::removeParticleSmoke()
{
    for (int i = 0; i < kSmokeCount; ++i) {
        auto* smoke = dynamic_cast<eng::ParticleSmoke*>(getChildByTag(kSmokeTag + i));
        // A system whose creation failed was skipped in createParticleSmoke, so a gap here is
        // normal.
        if (!smoke) continue;
        smoke->setSpeed(400);
        smoke->setLife(0.5f);
        smoke->setEmitterMode(eng::ParticleSmoke::EmitterMode::Gravity);
        // Replaces the endless duration: half a second more of faster smoke, faded out over the
        // same half second, after which the node removes itself.
        smoke->setDuration(0.5f);
        smoke->runAction(eng::Sequence::create({eng::FadeOut::create(0.5f), eng::RemoveSelf::create()}));
    }
}

// ---- items

void Stage5Layer::closedItem(const ItemInfo* item)
{
    const int itemBit = getBelongingBit(item);
    // Leaves items without a bit on this day, and those already marked, so that looking at an
    // owned item again does not repeat its talk or events.
    if (itemBit <= 0 || isBitSet(itemFlag_, itemBit)) return;
    setItemFlagBit(itemBit);

    // The first closing of an item's frame (item 22: also after it was
    // taken back out of the drawer).
    switch (item->getIndex()) {
    case kSmallKey:
        startConversation(5010);
        // Not saved here: talk 5010 ends in endSaved, as do 5220 and 5240 for the watch and the
        // recorder.
        setEvent(kEventSmallKeyClosed);
        break;
    case kWatch:
        // A watch closed before has come back from the drawer, with its bit in itemFlag_ clear
        // again. No talk follows whose end would save, so this branch saves itself.
        if (hasEvent(kEventWatchClosed)) {
            clearEvent(kEventWatchInDrawer);
            saveStage();
        } else {
            startConversation(5220);
            setEvent(kEventWatchClosed);
        }
        break;
    case kRecorder:
        startConversation(5240);
        setEvent(kEventRecorderClosed);
        break;
    case kAmulet:
        // The amulet is used as soon as its frame closes; endSecretEvent records the secret when
        // talk 202 is over.
        useItem(kAmulet, false);
        startConversation(202);
        break;
    default: break;
    }
}

void Stage5Layer::tapItem(const ItemInfo* item)
{
    // Just the recorder responds to a tap, and only once it has been obtained, that is, after its
    // frame was first closed. The null test must stay in front, as the others read the item.
    if (!item || item->getIndex() != kRecorder || !isBitSet(itemFlag_, getBelongingBit(item))) return;
    closeItem(kRecorder);
    startConversation(hasEvent(kEventLockerDialOpened) ? 5242 : 5241);
}

// ---- conversations

void Stage5Layer::endConversation(int id)
{
    // The flickers are looked up first, since they need the numbers of their row and a plain
    // handler takes none; other ids go on to the conversation-end table.
    for (const ClosingFlicker& flicker : kClosingFlickers) {
        if (flicker.id != id) continue;
        flickerBlackout(flicker.delay);
        startConversation(flicker.next, flicker.after);
        return;
    }
    DayStageOf::endConversation(id);
}

bool Stage5Layer::isSkipConversation(int id)
{
    // Only a second viewing: both bits are set at the end of these talks.
    if (id == 1211 || id == 1212) return hasEvent(kEventVoiceHeard);
    if (id == 5230 || id == 5231) return hasEvent(kEventRoosterPlayed);
    return false;
}

void Stage5Layer::skipConversation(int id)
{
    // Skipping must leave the state that the end handlers would have left. Skipping the first talk
    // of a pair passes over the second too, hence the fall through: 1211 changes the music and
    // then does the work of 1212. Without endVoiceHeard the touches switched off by tapTelevision
    // would stay off.
    switch (id) {
    case 1211: runAction(musicChange(0.5f, 0.5f, kVoiceMusic, 0.5f, 0.5f)); [[fallthrough]];
    case 1212: endVoiceHeard(); break;
    case 5230: setNodeSpriteFrameName(getSubScene(), 2018, pictureName(kTelevisionAfterRooster)); [[fallthrough]];
    case 5231: endRoosterPlayed(); break;
    default: break;
    }
}

void Stage5Layer::endOpeningTalk()
{
    setSceneTouchEnable(true);
}

void Stage5Layer::endSecretFound()
{
    setVisibleMenuItem(getSubScene(), kFridayMenuTag, 18, false);
    // Closing the amulet's frame leads to closedItem, which uses it and starts talk 202.
    getItem(kAmulet);
}

void Stage5Layer::endSecretEvent()
{
    clearSecretEvent_ = true;
    // Keeps row 18 out of the pillow close-up from now on, so the amulet cannot be found twice.
    setEvent(kEventSecretSeen);
    saveStage();
}

void Stage5Layer::endDrawerOpened()
{
    addPickUpLayer(9);
    saveStage();
}

void Stage5Layer::endVoice()
{
    runAction(musicChange(0.5f, 0.5f, kVoiceMusic, 0.5f, 0.5f));
    setSceneTouchEnable(false);
    // The music change above lasts 2.0 seconds, so the talk begins when the new track is fully in.
    startConversation(1212, 2.0f);
}

void Stage5Layer::endVoiceHeard()
{
    setSceneTouchEnable(true);
    // From this event on tapSceneTopMenuTap holds back the scene's hot spots and the nurse call
    // starts the finale.
    setEvent(kEventVoiceHeard);
    saveStage();
}

void Stage5Layer::endRooster()
{
    setNodeSpriteFrameName(getSubScene(), 2018, pictureName(kTelevisionAfterRooster));
    startConversation(5231);
}

void Stage5Layer::endRoosterPlayed()
{
    setSceneTouchEnable(true);
    setEvent(kEventRoosterPlayed);
    saveStage();
}

void Stage5Layer::endFinaleVisitor()
{
    // The still image goes while the screen is black, so its removal is not seen. The fades take
    // 0.5 + 0.05 + 0.5 = 1.05 seconds, and the next talk waits until 1.5.
    runOnBlackout({eng::Show::create(), eng::FadeIn::create(0.5f),
                   eng::Spawn::create({eng::CallFunc::create([this] { removeStillImageNoBlackOut(); }),
                                       eng::DelayTime::create(0.05f)}),
                   eng::FadeOut::create(0.5f), eng::Hide::create()});
    startConversation(6002, 1.5f);
}

void Stage5Layer::endFinaleFight()
{
    // The blackout layer only carries the music actions here; its picture is not changed.
    runOnBlackout({musicChange(0.5f, 0.5f, "BGM_Fight1.mp3", 0.5f)});
    startConversation(6101, 0.5f);
}

void Stage5Layer::endFinaleDoor()
{
    // This fade and the music change below run at the same time. The screen is black at 0.5, when
    // talk 6003 starts, and stays black until endFinaleBlackLifted.
    runOnBlackout({eng::Show::create(), eng::FadeIn::create(0.5f)});
    runOnBlackout({musicChange(0.5f, 0.5f, kFridayMusic, 0.5f)});
    playSEWithDelay("SE_Door.mp3", false, 1.0f, 1.0f, 1.5f, 0.5f);
    startConversation(6003, 0.5f);
}

void Stage5Layer::endFinaleBlackLifted()
{
    runOnBlackout({eng::FadeOut::create(0.5f), eng::Hide::create()});
    startConversation(6004, 0.5f);
}

void Stage5Layer::endFinaleStill()
{
    // The still shows for 3.25 seconds, and 1.25 more are left for its removal; together these are
    // the 4.5 after which talk 6005 starts.
    runAction(eng::Sequence::create({eng::CallFunc::create([this] { StageLayer::showStillImage(kStillNo2); }),
                                     eng::DelayTime::create(3.25f),
                                     eng::CallFunc::create([this] { removeStillImage(); }),
                                     eng::DelayTime::create(1.25f)}));
    startConversation(6005, 4.5f);
}

void Stage5Layer::endFinaleSecondFight()
{
    runOnBlackout({PlayBgmAction::create("BGM_Fight2.mp3", true), FadeInBgmAction::create(0.5f)});
    startConversation(6102, 0.5f);
}

void Stage5Layer::endFinaleFlash()
{
    // A white flash over the still, then the explosion and the smoke.
    runOnBlackout({eng::CallFunc::create([this] { StageLayer::showStillImage(kStillNo3); }),
                   eng::DelayTime::create(1.5f), eng::DelayTime::create(1.0f), eng::TintTo::create(0, 255, 255, 255),
                   eng::Show::create(), eng::FadeIn::create(2.0f)});
    // Runs beside the blackout's sequence. The music sinks to half for 0.75 seconds, then come the
    // explosion and the smoke, and the music rises again. The white begins at 1.5 + 1.0 = 2.5 and
    // is full at 4.5, half a second before talk 6006.
    runAction(eng::Sequence::create({FadeOutBgmAction::create(0.75f, false, 1.0f, 0.5f),
                                     PlaySeAction::create("SE_Bomb.mp3", false),
                                     eng::CallFunc::create(this, &Stage5Layer::createParticleSmoke),
                                     FadeInBgmAction::create(0.75f, 0.5f, 1.0f)}));
    startConversation(6006, 5.0f);
}

void Stage5Layer::endFinaleFire()
{
    removeParticleSmoke();
    // The cover is still white from endFinaleFlash and must turn black again for the scenes that
    // follow.
    runOnBlackout({eng::DelayTime::create(0.25f), eng::TintTo::create(2.0f, 0, 0, 0)});
    // Hidden behind the opaque cover, the still can go at once without a fade.
    if (eng::Node* still = getChildByTag(kStillTag)) still->removeFromParentAndCleanup(true);
    runAction(eng::Sequence::create({FadeOutBgmAction::create(1.0f, true), eng::DelayTime::create(0.5f),
                                     PlayBgmAction::create(kFridayMusic, true), eng::DelayTime::create(0.5f),
                                     FadeInBgmAction::create(0.5f)}));
    // The loop is stopped after the fade-out, so the alarm does not break off audibly. The pause
    // of 0.9 gives a sound already started time to pass before the last step raises the effect
    // volume again.
    runAction(eng::Sequence::create({eng::CallFunc::create(this, &Stage5Layer::loopSE_Fire_Alarm),
                                     FadeInSeAction::create(0.5f), eng::DelayTime::create(3.0f),
                                     FadeOutSeAction::create(1.5f),
                                     eng::CallFunc::create(this, &Stage5Layer::stopSE_Fire_Alarm),
                                     eng::DelayTime::create(0.9f), FadeInSeAction::create(0.1f)}));
    useItem(kRecorder, false);
    scheduleOnce(
        "Stage5Layer::epilogue", [this](float) { epilogue(); }, kFinaleClearDelay);
}

void Stage5Layer::endOpening()
{
    changeMusic(kHospitalMusic, 0.5f);
    // The blackout takes 0.5 + 0.25 + 1.5 = 2.25 seconds, so it is gone when talk 10001 starts at
    // 2.5.
    runOnBlackout({eng::Show::create(), eng::FadeIn::create(0.5f), eng::DelayTime::create(0.25f),
                   eng::FadeOut::create(1.5f), eng::Hide::create()});
    if (eng::Node* chapter = getChapterLayer())
        chapter->runAction(eng::Sequence::create({eng::DelayTime::create(1.5f), eng::RemoveSelf::create()}));
    startConversation(10001, 2.5f);
}

void Stage5Layer::endOpeningHospital()
{
    setLightStatus(0, 0);
    scheduleOnce(
        "Stage5Layer::gameStart", [this](float) { gameStart(); }, 1.25f);
}

// ---- the closing sequence after the clear

void Stage5Layer::endClosingTalk()
{
    startConversation(90006);
}

void Stage5Layer::endClosingPause()
{
    startConversation(90100, 3.0f);
}

void Stage5Layer::endClosingScene()
{
    // The scene changes first, while the cover is still black from ending, and only then does the
    // cover fade.
    runOnBlackout({eng::CallFunc::create(this, &Stage5Layer::changeSceneEnding), eng::FadeOut::create(0.5f),
                   eng::Hide::create()});
    startConversation(90007, 1.0f);
}

void Stage5Layer::endClosingStill()
{
    // Up to full black this takes 1.25 + 2.0 + 1.5 = 4.75 seconds, then the still is removed
    // unseen. No fade-out or hiding follows: the cover stays up for the flickers, which tint it.
    runOnBlackout({eng::CallFunc::create([this] { StageLayer::showStillImage(kStillNo4); }),
                   eng::DelayTime::create(1.25f), PlaySeAction::create("SE_Best_Score.mp3", false),
                   eng::DelayTime::create(2.0f), eng::Show::create(), eng::FadeIn::create(1.5f),
                   eng::Spawn::create({eng::CallFunc::create([this] { removeStillImageNoBlackOut(); }),
                                       eng::DelayTime::create(0.05f)})});
    startConversation(90008, 6.5f);
}

// Tints the cover to white and back to black, half a second each way, with a rustling sound at the
// start. It does not show the cover itself, so it relies on the one endClosingStill leaves
// standing.
void Stage5Layer::flickerBlackout(float delay)
{
    std::vector<eng::FiniteTimeAction*> steps;
    if (delay > 0) steps.push_back(eng::DelayTime::create(delay));
    steps.push_back(eng::CallFunc::create(
        [] { CommonFunction::myEffectPlayWithFile("SE_Clothes.mp3", false, 1.0f, 1.0f, 0.2f); }));
    steps.push_back(eng::TintTo::create(0.5f, 255, 255, 255));
    steps.push_back(eng::TintTo::create(0.5f, 0, 0, 0));
    if (eng::Node* blackout = getBlackOutLayer()) blackout->runAction(eng::Sequence::create(steps));
}

// The last step of the closing: the host takes over from here.
void Stage5Layer::endClosing()
{
    stageHost().gameFinish();
}

// Hands the day's tables to the shared day code. The fields must keep the order in which
// DayDescription declares them, as designated initializers require, and a new table has no effect
// until it is named here or in a table listed here.
const day_tables::DayDescription<Stage5Layer> Stage5Layer::kDescription{
    .day = kFriday, .itemSheet = "main_gameimage_item_friday.plist", .menuTag = kFridayMenuTag,
    .switchedMenus = kFridayMenus, .belongingBits = kBelongingBits, .scenes = kScenes, .closeUps = kCloseUps,
    .dialLocks = kDialLocks, .hotSpots = kHotSpots, .conversationEnds = kConversationEnds, .room = &kRoom};
