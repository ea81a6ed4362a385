/*
 * Plays Monday on top of the shared day stage: the tables say what the day adds to scenes and
 * close-ups, and kDescription at the end hands them to DayStageOf. A tap is looked up in kHotSpots
 * and either plays its row or runs a handler, which tends to start a conversation; the
 * conversation's end comes back through kConversationEnds, where the story moves on and the day is
 * often saved. The event bits link the two halves, since the handlers set them and the rows read
 * them whenever a view is built. A bit must therefore be set before the view that should show its
 * effect.
 */
#include "stage/days/Stage1Layer.h"

#include "common/CommonFunction.h"
#include "common/SoundActions.h"
#include "engine/actions/Basic.h"
#include "engine/actions/Composite.h"
#include "engine/director/Director.h"
#include "engine/objects/Number.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "item/ItemInfo.h"
#include "item/ItemLayer.h"

using namespace layout;

using namespace day_tables;

namespace {

// ---- Monday's layout: its own rows and its pictures for base hot spots

constexpr int kMusicBoxClosed = bit(Stage1Layer::kEventMusicBoxClosed);
// These masks are for shownWhile and when. onceBit, setEvent and hasEvent take the plain bit
// number instead, so the two forms must not be mixed.
constexpr int kSpringClosed = bit(Stage1Layer::kEventSpringClosed);
constexpr int kLockerDialOpened = bit(Stage1Layer::kEventLockerDialOpened);
constexpr int kDrawerOpened = bit(Stage1Layer::kEventDrawerOpened);
constexpr int kNurseCallSent = bit(Stage1Layer::kEventNurseCallSent);

constexpr DayRow kScene0[] = {
    {.row = {.tag = 16, .kind = I, .picture = {1, 5, 0}, .at = L(82, -144), .scale = 0.34}},
};
// Hot spot 34 here and 35 in close-up 12 carry the same picture under the same condition; change
// both together or the view and its close-up disagree.
constexpr PictureChange kScene2Changes[] = {
    {.itemTag = 34, .picture = {4, 3, 0}, .when = {.clear = kNurseCallSent}},
};
// takeMusicBox hides this spot at once; the bit, set when the item's frame is first closed, keeps
// it away in every later build of the scene.
constexpr DayRow kScene3[] = {
    {.row = {.tag = 48, .kind = I, .picture = {3, 10, 0}, .at = L(75, -278)}, .shownWhile = {.clear = kMusicBoxClosed}},
};

// Once the dial has been opened, sprite 2016 and hot spot 7 are gone, while hot spot 6 stays and
// switches from picture {1, 3, 0} to {1, 3, 2}.
constexpr DayRow kCloseUp3[] = {
    {.row = {.tag = 2016, .kind = S, .picture = {1, 3, 1}, .at = C(0, -240)},
     .shownWhile = {.clear = kLockerDialOpened}},
    {.row = {.tag = 7, .kind = V, .at = C(0, -240), .size = {205, 68}}, .shownWhile = {.clear = kLockerDialOpened}},
    {.row = {.tag = 6, .kind = I, .picture = {1, 3, 0}, .at = C(0, -355), .anchor = {0.5, 0}},
     .pictureOnce = {1, 3, 2},
     .onceBit = Stage1Layer::kEventLockerDialOpened},
};
constexpr PictureChange kCloseUp7Changes[] = {
    {.itemTag = 24, .picture = {2, 2, 1}},
};
// Both halves must hold: the drawer has been opened and the spring's frame not yet closed. With
// the drawer still shut, or after the spring's first closing, the spot is not shown.
constexpr DayRow kCloseUp9[] = {
    {.row = {.tag = 28, .kind = I, .picture = {2, 10, 0}, .at = C(-12, -282.5)},
     .shownWhile = {.set = kDrawerOpened, .clear = kSpringClosed}},
};
constexpr DayRow kCloseUp11[] = {
    {.row = {.tag = 2019, .kind = S, .picture = {2, 5, 3}, .at = C(0, -215), .iPadDy = 17.5}},
};
constexpr PictureChange kCloseUp12Changes[] = {
    {.itemTag = 35, .picture = {4, 3, 0}, .when = {.clear = kNurseCallSent}},
};
constexpr PictureChange kCloseUp13Changes[] = {
    {.itemTag = 38, .picture = {3, 4, 1}},
};
// The small lock and the key under the sheet: both wait for the sheet to
// be slid aside.
constexpr DayRow kCloseUp14[] = {
    {.row = {.tag = 50, .kind = I, .picture = {3, 3, 0}, .at = L(170, -238), .shown = false},
     .pictureOnce = {3, 3, 1},
     .onceBit = Stage1Layer::kEventSheetDialOpened},
    {.row = {.tag = 52, .kind = B, .at = L(170, -238), .shown = false, .blink = {0.1, 0.2, false}},
     .menu = Stage1Layer::kMondayBlinkMenuTag},
};

// findView takes the first entry with a matching index, so a scene gets one entry holding all its
// rows and changes. A scene not listed stays as the base builds it.
constexpr DayView kScenes[] = {
    {.index = 0, .rows = kScene0},
    {.index = 2, .changes = kScene2Changes},
    {.index = 3, .rows = kScene3},
};
constexpr DayView kCloseUps[] = {
    {.index = 3, .rows = kCloseUp3},           {.index = 7, .changes = kCloseUp7Changes},
    {.index = 9, .rows = kCloseUp9},           {.index = 11, .rows = kCloseUp11},
    {.index = 12, .changes = kCloseUp12Changes}, {.index = 13, .changes = kCloseUp13Changes},
    {.index = 14, .rows = kCloseUp14},
};

// ---- items: the bit in itemFlag_ that marks each as obtained

constexpr BelongingBit kBelongingBits[] = {{1, 3}, {2, 4}, {3, 1}, {4, 2}, {25, 5}};

// The conversation and event bit of an item's first closing.
constexpr FirstClosing kFirstClosings[] = {
    {1, 5010, Stage1Layer::kEventSmallKeyClosed},
    {2, 5020, Stage1Layer::kEventDoorCardClosed},
    {3, 5030, Stage1Layer::kEventMusicBoxClosed},
    {4, 5040, Stage1Layer::kEventSpringClosed},
};

// Item indexes, not bits: item 3, for example, is marked by bit 1 of itemFlag_, as kBelongingBits
// maps it.
constexpr int kSmallKey = 1;
constexpr int kDoorCard = 2;
constexpr int kMusicBox = 3;
constexpr int kSpring = 4;
constexpr int kMedicalRecord = 25;
constexpr int kMusicBoxFound = 1;  // item 3's status when picked up
constexpr int kMusicBoxWound = 2;  // item 4 put into it
constexpr int kMusicBoxOpen = 3;   // open, item 2 inside
// Statuses of item 4, counted apart from those of item 3 above.
constexpr int kSpringFound = 5;
constexpr int kSpringInMusicBox = 6;

// The small lock under the sheet and the small key it keeps.
constexpr SheetLock kSheetLock{.openedBit = Stage1Layer::kEventSheetDialOpened,
                               .keyClosedBit = Stage1Layer::kEventSmallKeyClosed,
                               .keyTag = 52,
                               .keyMenu = Stage1Layer::kMondayBlinkMenuTag};
// Both panels share one OK button handler, tapDialOKButton, which tells them apart by their
// answers.
constexpr DialLockRow kDialLocks[] = {{4, &dial_locks::kMondayBox}, {15, &dial_locks::kMondaySheet}};
constexpr Room kRoom{.sheetLock = kSheetLock, .basketLaterBit = Stage1Layer::kEventLockerDialOpened};

// ---- the tablet and the panel

constexpr int kTabletKeys[] = {2,  6,  8,  10, 11, 12, 14, 16, 18, 20, 24, 27,
                               28, 29, 31, 32, 40, 42, 43, 44, 50, 51, 52, 111};


constexpr const char* kHospitalMusic = "BGM_Hospital.mp3";
constexpr const char* kOpeningMusic = "Stage5.mp3";

}  // namespace

// ---- the hot-spot table

const Stage1Layer::HotSpotRow Stage1Layer::kHotSpots[] = {
    {.tag = 1, .closeUp = 1},
    {.tag = 2, .conversation = 1010},
    {.tag = 3, .conversation = 1010},
    {.tag = 4, .closeUp = 2},
    {.tag = 5, .handler = &Stage1Layer::tapDoor},
    {.tag = 6, .conversation = 1040, .closeUp = 4},
    {.tag = 7, .conversation = 1040, .closeUp = 4},
    {.tag = 8, .conversation = 1060},
    {.tag = 9, .conversation = 1060},
    {.tag = 10, .sound = "SE_Nurse_Call.mp3", .conversation = 1020, .closeUp = 6},
    {.tag = 12, .closeUp = 5},
    {.tag = 13, .conversation = 1052},
    {.tag = 14, .closeUp = 5},
    {.tag = 15, .conversation = 1051},
    {.tag = 16, .closeUp = 5},
    {.tag = 17, .conversation = 1050},
    {.tag = 20, .conversation = 1250},
    {.tag = 21, .closeUp = 8},
    {.tag = 22, .handler = &Stage1Layer::tapDrawer},
    {.tag = 23, .closeUp = 7},
    {.tag = 24, .conversation = 1210},
    {.tag = 25, .closeUp = 10},
    {.tag = 26, .handler = &Stage1Layer::tapWasteBasket},
    {.tag = 27, .conversation = 1240},
    {.tag = 28, .handler = &Stage1Layer::takeSpring},
    {.tag = 32, .conversation = 1410},
    {.tag = 33, .conversation = 1430},
    {.tag = 34, .closeUp = 12},
    {.tag = 35, .handler = &Stage1Layer::tapMessageBoard},
    {.tag = 37, .closeUp = 13},
    {.tag = 38, .conversation = 1610},
    {.tag = 39, .closeUp = 16},
    {.tag = 40, .conversation = 1660},
    {.tag = 45, .closeUp = 14},
    {.tag = 46, .conversation = 1650},
    {.tag = 47, .conversation = 1670},
    {.tag = 48, .handler = &Stage1Layer::takeMusicBox},
    {.tag = 50, .handler = &Stage1Layer::tapSmallLock},
    {.tag = 51, .handler = &Stage1Layer::slideSheet},
    {.tag = 52, .handler = &Stage1Layer::takeSmallKey},
    {.tag = kDialOKTag, .handler = &Stage1Layer::tapDialOKButton},
};

// ---- the conversation-end table (every other conversation ends quietly)

const Stage1Layer::ConversationEndRow Stage1Layer::kConversationEnds[] = {
    {101, &Stage1Layer::endOpeningTalk},
    {201, &Stage1Layer::endSecretEvent},
    {1021, &Stage1Layer::endNurseCallAnswer},
    {1024, &Stage1Layer::endDoctorVisit},
    {1641, &Stage1Layer::endSaved},
    {5010, &Stage1Layer::endSaved},
    {5011, &Stage1Layer::endDrawerOpened},
    {5020, &Stage1Layer::endSaved},
    {5021, &Stage1Layer::endDoorOpened},
    {5030, &Stage1Layer::endSaved},
    {5040, &Stage1Layer::endSaved},
    {5041, &Stage1Layer::endSaved},
    {5250, &Stage1Layer::endLockerOpened},
    {6001, &Stage1Layer::endMedicalRecord},
    {10000, &Stage1Layer::endPrologueNight},
    {10001, &Stage1Layer::endPrologueAmbulance},
    {10002, &Stage1Layer::endPrologueWaking},
    {10003, &Stage1Layer::endPrologueLookAround},
    {30000, &Stage1Layer::endBadEndingWarning},
    {30001, &Stage1Layer::endBadEnding},
};

// ---- construction

bool Stage1Layer::init(bool continued)
{
    if (!DayStage::init(continued)) return false;
    loopEffectId_ = 0;

    fillIntegers(panelAnswer_.get(),
                 {1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1});
    // Each key in these three answers also occurs in kTabletKeys, which fills tabletKeys_ below;
    // keep it so when changing an answer.
    fillIntegers(tabletAnswer_.get(), {6, 44, 50, 16, 51, 111});
    fillIntegers(tabletEventAnswer_.get(), {31, 50, 6, 51});
    fillIntegers(tabletBadEndingAnswer_.get(), {6, 24});
    for (int key : kTabletKeys) tabletKeys_->addObject(eng::Integer::create(key));

    finishDayInit(continued, kMonday);
    return true;
}

void Stage1Layer::playDoorSound()
{
    CommonFunction::myEffectPlayWithFile("SE_Door.mp3", false, 1.0f, 1.0f, 3.0f);
}

// ---- scenes and close-ups

// ---- hot spots

void Stage1Layer::tapDoor(eng::Node*)
{
    // The selected item is looked at before the door's state, so with the small key selected the
    // answer is 5012 even when the door is already open.
    if (isSelected(kSmallKey)) {
        startConversation(5012);
    } else if (isSelected(kDoorCard)) {
        // Only the use of the card and the bit happen now, without a save. The sound, close-up 3
        // and the save wait in endDoorOpened for the end of 5021.
        startConversation(5021);
        useItem(kDoorCard, false);
        setEvent(kEventDoorOpened);
    } else if (hasEvent(kEventDoorOpened)) {
        playDoorSound();
        addPickUpLayer(3);
    } else {
        startConversation(1030);
    }
}

void Stage1Layer::tapDrawer(eng::Node*)
{
    // As at the door, the bit is set here and the rest follows at the end of 5011, when
    // endDrawerOpened shows close-up 9 and saves.
    if (isSelected(kSmallKey)) {
        setEvent(kEventDrawerOpened);
        useItem(kSmallKey, false);
        startConversation(5011);
    } else if (hasEvent(kEventDrawerOpened)) {
        // An opened drawer leads on only from close-up 8; tapped from elsewhere, it does nothing.
        if (getPickupIndex() == 8) addPickUpLayer(9);
    } else {
        startConversation(1220);
    }
}

void Stage1Layer::takeSpring(eng::Node* sender)
{
    // Row conditions are applied when a view is built, so the tapped spot has to be hidden by hand
    // in the view already on screen.
    sender->setVisible(false);
    eng::RefPtr<ItemInfo> spring(ItemInfo::create(kSpring, kSpringFound));
    getItem(spring.get());
}

void Stage1Layer::tapMessageBoard(eng::Node*)
{
    // The locker is asked first, so its line wins when both bits are set.
    if (hasEvent(kEventLockerDialOpened))
        startConversation(1422);
    else if (hasEvent(kEventNurseCallSent))
        startConversation(1421);
    else
        startConversation(1420);
}

void Stage1Layer::takeMusicBox(eng::Node* sender)
{
    sender->setVisible(false);
    eng::RefPtr<ItemInfo> musicBox(ItemInfo::create(kMusicBox, kMusicBoxFound));
    getItem(musicBox.get());
}

void Stage1Layer::takeSmallKey(eng::Node* sender)
{
    sender->setVisible(false);
    getItem(kSmallKey);
}

void Stage1Layer::tapDialOKButton(eng::Node*)
{
    // The dial's close-up goes first because the answers below put up another one. The dial's
    // numbers are read after this call, so closing must leave them intact.
    tapPickUpClose(nullptr);
    // The lock is recognised by its answer alone, which works only as long as Monday's two dial
    // locks have different answers.
    const bool sheetLock = getDialAnswer() == dial_locks::kMondaySheet.answer;
    if (getDialInputNumber() == getDialAnswer()) {
        if (sheetLock)
            answerSheetLock(kSheetLock, true);
        else
            answerLockerDial(true);
    } else if (getDialInputNumber() == getDialBadAnswer()) {
        // The bad number ends the day from either lock, but only after the right answer has been
        // ruled out.
        badClear();
    } else if (sheetLock) {
        answerSheetLock(kSheetLock, false);
    } else {
        answerLockerDial(false);
    }
}

void Stage1Layer::answerLockerDial(bool right)
{
    if (right) {
        CommonFunction::myEffectPlayWithFile("SE_Unlock.mp3");
        // Close-up 3 goes up before the bit is set, so it still shows the locker shut. After 5250
        // endLockerOpened puts it up again, and with the bit set the rows give the opened picture.
        addPickUpLayer(3);
        setEvent(kEventLockerDialOpened);
        startConversation(5250, 0.5f);
        return;
    }
    addPickUpLayer(3);
    // A wrong number is remarked on only while the locker is unopened; afterwards the player just
    // returns to close-up 3.
    if (!hasEvent(kEventLockerDialOpened)) startConversation(1042);
}

// ---- the nurse-call tablet

void Stage1Layer::tabletAnswerOK()
{
    if (hasEvent(kEventNurseCallSent)) {
        startConversation(1023);
        return;
    }
    // Start of the nurse-call chain: 1021, then the black and 1024, then endDoctorVisit, which
    // switches the touches on again and sets kEventNurseCallSent. Until that bit is set, the call
    // does not count as sent.
    setSceneTouchEnable(false);
    startConversation(1021, 0.5f);
}

// On any other weekday the answer is 1022, the same line a wrong message gets before the nurse
// call, so the player gets no hint of the secret.
void Stage1Layer::tabletAnswerEvent()
{
    // The secret message works only on the real Monday.
    startConversation(isPlayedOnItsWeekday() ? 201 : 1022);
}

void Stage1Layer::tabletAnswerBadEnding()
{
    badClear();
}

void Stage1Layer::tabletAnswerNG()
{
    startConversation(hasEvent(kEventNurseCallSent) ? 1023 : 1022);
}

// ---- the story

void Stage1Layer::prologue()
{
    // The opening is a chain in which each conversation's end handler starts the next: 10000,
    // 10001 after 1 s, 10002 after 7 s, 10003 after 2.5 s, then the tutorial. A break in one link
    // stops the story there.
    setLightStatus(0, 0);
    CommonFunction::myBackgroundMusicPlayWithFile(kOpeningMusic, true);
    startConversation(10000);
}

void Stage1Layer::tutorial()
{
    StageLayer::tutorial(this);
}

void Stage1Layer::closeTutorial(TutorialLayer*)
{
    // Play starts half a second after the tutorial closes; gameStart then begins 101, whose end
    // switches the scene touches on.
    scheduleOnce(
        "Stage1Layer::gameStart", [this](float) { gameStart(); }, 0.5f);
}

void Stage1Layer::gameStart()
{
    DayStage::gameStart();
    startConversation(101);
}

void Stage1Layer::skipPrologue()
{
    // The scene is changed from the callback, which runs when the black is full, so the jump is
    // not seen.
    skipOpeningTo(kHospitalMusic, [this] { changeScenePrologue(); });
}

void Stage1Layer::changeScenePrologue()
{
    moveScene(kSceneIndex0, false);
    // Comes after the move so that the touches are off whatever the move did to them;
    // endOpeningTalk switches them on at the end of 101.
    setSceneTouchEnable(false);
}

void Stage1Layer::gameResume()
{
    // The base closes the curtain first, so the scene rebuilt below appears only as the black
    // fades.
    DayStage::gameResume();
    fadeInResumed(kHospitalMusic);
    // Every picture and hot spot follows the restored flags from here.
    moveScene(kSceneIndex0, false);
    setLightStatus(0, 0);
}

// ---- items

void Stage1Layer::closedItem(const ItemInfo* item)
{
    // An item counts as obtained when its frame is closed, not when it is picked up. Items without
    // a positive bit and items already marked stop here, so the rest runs once. Item 3, for
    // example, sets bit 1, starts 5030 and sets kEventMusicBoxClosed, which takes hot spot 48 out
    // of scene 3.
    const int itemBit = getBelongingBit(item);
    if (itemBit <= 0 || isBitSet(itemFlag_, itemBit)) return;
    setItemFlagBit(itemBit);

    // The first closing of an item's frame.
    const int index = item->getIndex();
    // The record is used up at once instead of staying in the inventory, and the end of 6001
    // clears the day.
    if (index == kMedicalRecord) {
        tapPickUpClose(nullptr);
        useItem(kMedicalRecord, false);
        startConversation(6001);
        return;
    }
    // Nothing is saved here; the ends of 5010, 5020, 5030 and 5040 all go to endSaved, after the
    // event bit has been set.
    for (const FirstClosing& closing : kFirstClosings) {
        if (closing.item != index) continue;
        startConversation(closing.conversation);
        setEvent(closing.event);
        return;
    }
}

void Stage1Layer::tapItem(const ItemInfo* item)
{
    ItemLayer* items = itemLayer();
    if (!item || !items) return;
    // An item whose frame has not been closed once cannot be combined yet.
    if (!isBitSet(itemFlag_, getBelongingBit(item))) return;
    // Only one direction works: the spring is selected and the music box, still as found, is
    // tapped.
    if (item->getIndex() != kMusicBox || item->getStatus() != kMusicBoxFound || !items->isSelectedItem(kSpring)) return;
    // The spring goes into the music box.
    items->clearSelectedItem();
    startConversation(5041);
    items->changeItemStatus(kMusicBox, kMusicBoxWound);
    items->changeItemStatus(kSpring, kSpringInMusicBox);
    CommonFunction::myEffectPlayWithFile("SE_Item_Storage.mp3");
    // Saved after both status changes, so that the box and the spring are stored as a matching
    // pair.
    saveStage();
}

void Stage1Layer::tapItemItem(const ItemInfo* item)
{
    if (!item || item->getIndex() != kMusicBox || item->getStatus() != kMusicBoxOpen) return;
    // The card comes out of the open box only while the player does not hold it, so it cannot be
    // taken twice in a row.
    if (hasItem(kDoorCard)) return;
    closeItem(kMusicBox, false);
    getItem(kDoorCard);
}

// ---- conversations

bool Stage1Layer::isSkipConversation(int id)
{
    // The bit is set at the end of 1024, so neither conversation can be skipped before the
    // doctor's visit has been completed.
    return (id == 1021 || id == 1024) && hasEvent(kEventNurseCallSent);
}

void Stage1Layer::skipConversation(int id)
{
    // Skipping 1021 leaves out the black and 1024 as well. Their effects are made up for here: the
    // tablet is closed, and endDoctorVisit restores the touches, sets the bit and saves.
    if (id == 1021) {
        tapPickUpClose(nullptr);
        endDoctorVisit();
    } else if (id == 1024 || id == 6001) {
        endConversation(id);
    }
}

void Stage1Layer::endOpeningTalk()
{
    setSceneTouchEnable(true);
}

void Stage1Layer::endSecretEvent()
{
    clearSecretEvent_ = true;
    setEvent(kEventSecretSeen);
    saveStage();
}

void Stage1Layer::endNurseCallAnswer()
{
    // Black while the tablet closes, then the doctor comes in.
    if (eng::Node* blackout = getBlackOutLayer()) {
        // The black is full after 1 s, and the tablet closes at that moment, unseen, because the
        // Spawn runs the call alongside its 2 s wait. The black lifts from 3 s to 4 s, just when
        // the delayed 1024 starts; change the times together.
        blackout->runAction(
            eng::Sequence::create({eng::Show::create(), eng::FadeIn::create(1.0f),
                                   eng::Spawn::create({eng::DelayTime::create(2.0f),
                                                       eng::CallFunc::create([this] { tapPickUpClose(nullptr); })}),
                                   eng::FadeOut::create(1.0f), eng::Hide::create()}));
    }
    setSceneTouchEnable(false);
    startConversation(1024, 4.0f);
}

void Stage1Layer::endDoctorVisit()
{
    setSceneTouchEnable(true);
    // From now on the message board answers 1421 and the tablet 1023, and views built later leave
    // hot spots 34 and 35 with their base pictures.
    setEvent(kEventNurseCallSent);
    saveStage();
}

void Stage1Layer::endDrawerOpened()
{
    // tapDrawer has already set kEventDrawerOpened, so this close-up is built with the spring in
    // it.
    addPickUpLayer(9);
    saveStage();
}

void Stage1Layer::endDoorOpened()
{
    playDoorSound();
    addPickUpLayer(3);
    saveStage();
}

void Stage1Layer::endLockerOpened()
{
    // Built anew with the dial's bit set, unlike the one answerLockerDial put up. Closing the
    // record's frame then leads through closedItem to 6001 and the end of the day.
    addPickUpLayer(3);
    getItem(kMedicalRecord);
}

void Stage1Layer::endMedicalRecord()
{
    epilogue();
}

void Stage1Layer::endPrologueNight()
{
    // The fade is over after 0.525 s, well before 10001 begins at 1 s.
    if (eng::Node* black = getChapterBlackout())
        black->runAction(
            eng::Sequence::create({eng::DelayTime::create(0.025f), eng::FadeOut::create(0.5f), eng::Hide::create()}));
    startConversation(10001, 1.0f);
}

void Stage1Layer::endPrologueAmbulance()
{
    if (eng::Node* blackout = getBlackOutLayer())
        blackout->runAction(eng::Sequence::create({eng::Show::create(), eng::FadeIn::create(1.5f)}));
    // The ambulance passes: its siren swells, fades and stops.
    eng::Action* siren = eng::Sequence::create(
        {eng::CallFunc::create([this] { loopSE_Ambulance(); }), FadeInSeAction::create(1.5f),
         eng::DelayTime::create(2.0f), FadeOutSeAction::create(1.5f), eng::DelayTime::create(0.5f),
         eng::CallFunc::create([this] { stopSE(); }), eng::DelayTime::create(0.5f), FadeInSeAction::create(0)});
    // The siren swells for 1.5 s, holds for 2 s, fades for 1.5 s and is stopped at 5.5 s. At 6 s
    // the zero-length fade-in brings the effects volume back, without which later effects would
    // stay silent; 10002 follows at 7 s. The tag lets fadeOutSE stop the sequence midway.
    siren->setTag(kSoundActionTag);
    runAction(siren);
    // The chapter layer goes at 1.625 s, just after the black has become full at 1.5 s, so its
    // removal is not seen.
    if (eng::Node* chapter = getChapterLayer())
        chapter->runAction(eng::Sequence::create({eng::DelayTime::create(1.625f), eng::RemoveSelf::create()}));
    startConversation(10002, 7.0f);
}

void Stage1Layer::endPrologueWaking()
{
    // The old music is gone after 0.5 s, the black lifts from 0.75 s to 2.25 s, and 10003 starts
    // at 2.5 s over a clear view.
    changeMusic(kHospitalMusic, 0.5f);
    if (eng::Node* blackout = getBlackOutLayer())
        blackout->runAction(
            eng::Sequence::create({eng::DelayTime::create(0.75f), eng::FadeOut::create(1.5f), eng::Hide::create()}));
    startConversation(10003, 2.5f);
}

void Stage1Layer::endPrologueLookAround()
{
    setLightStatus(0, 0);
    runAction(eng::Sequence::create({eng::DelayTime::create(0.75f), eng::CallFunc::create([this] { tutorial(); })}));
}

// The spans and the room pointer only refer to the tables above, so those must live as long as the
// program. switchedMenus is left out and takes the default kSwitchedMenus. A new table has no
// effect until it is named here or in a table listed here.
const day_tables::DayDescription<Stage1Layer> Stage1Layer::kDescription{
    .day = kMonday, .itemSheet = "main_gameimage_item_monday.plist", .menuTag = kMondayMenuTag,
    .belongingBits = kBelongingBits, .scenes = kScenes, .closeUps = kCloseUps, .dialLocks = kDialLocks,
    .hotSpots = kHotSpots, .conversationEnds = kConversationEnds, .badEndingEffect = "SE_Alarm_Clock.mp3",
    .badEndingEffectLoops = true, .room = &kRoom};
