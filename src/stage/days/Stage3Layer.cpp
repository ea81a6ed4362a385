/*
 * Plays Wednesday from the locked hospital room to the shop, with tables for what is fixed and
 * small methods for what depends on the day's progress. A tap reaches a method through the
 * hot-spot table, the method starts a conversation by number, and the row for that number in the
 * conversation-end table carries the day on. The event bits are the shared state: they decide
 * which line is said, whether the door leads out and where a resumed game begins. They build up in
 * order, from trying the door through the sheet lock and its key to the walk and the shopping
 * list. In the shop, the items held, each with a status for its variant, decide between another
 * try, the epilogue and the bad ending.
 */
#include "stage/days/Stage3Layer.h"

#include "common/CommonFunction.h"
#include "common/SoundActions.h"
#include "engine/actions/Basic.h"
#include "engine/actions/Composite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/MenuItem.h"
#include "item/ItemInfo.h"
#include "item/ItemLayer.h"

using namespace layout;

using namespace day_tables;

namespace {

// ---- Wednesday's layout: its own rows and its pictures for base hot spots

constexpr DayRow kScene0[] = {
    {.row = {.tag = 16, .kind = I, .picture = {1, 5, 1}, .at = L(82, -144), .scale = 0.34}},
};
// The same note picture as in close-ups 16 to 18, at about a third of its size and without a touch
// area of its own.
constexpr DayRow kScene3[] = {
    {.row = {.tag = 2020, .kind = S, .picture = {3, 5, 2}, .at = L(45, -68), .scale = 0.334}},
};

// The three picture changes concern hot spots 17, 24 and 38, the same three that have two answers
// in kDialTalks.
constexpr PictureChange kCloseUp5Changes[] = {
    {.itemTag = 17, .picture = {1, 5, 1}},
};
constexpr PictureChange kCloseUp7Changes[] = {
    {.itemTag = 24, .picture = {2, 2, 2}},
};
constexpr PictureChange kCloseUp13Changes[] = {
    {.itemTag = 38, .picture = {3, 4, 2}},
};
// The small lock and the door key under the sheet: both wait for the sheet
// to be slid aside.
constexpr DayRow kCloseUp14[] = {
    {.row = {.tag = 50, .kind = I, .picture = {3, 3, 0}, .at = L(170, -238), .shown = false},
     .pictureOnce = {3, 3, 1},
     .onceBit = Stage3Layer::kEventSheetDialOpened},
    {.row = {.tag = 53, .kind = B, .at = L(170, -238), .shown = false, .blink = {0.1, 0.2, false}},
     .menu = Stage3Layer::kWednesdayBlinkMenuTag},
};
// The note in the wardrobe: seen from afar (16), with the lamp on (17) and
// off (18), when its writing glows.
constexpr DayRow kCloseUp16[] = {
    {.row = {.tag = 2020, .kind = S, .picture = {3, 5, 2}, .at = C(0, -160)}},
    {.row = {.tag = 44, .kind = V, .at = C(0, -160), .size = {60, 35}}},
};
constexpr DayRow kCloseUp17[] = {
    {.row = {.tag = 2020, .kind = S, .picture = {3, 5, 2}, .at = C(0, -52)}},
    {.row = {.tag = 44, .kind = V, .at = L(156, -67), .size = {100, 65}}},
};
// Picture 2021 is all this close-up has beyond 17. The touch area keeps tag 44 in all three views,
// so tapWardrobeNote has to ask for the close-up number to know whether the writing can be read.
constexpr DayRow kCloseUp18[] = {
    {.row = {.tag = 2020, .kind = S, .picture = {3, 5, 2}, .at = C(0, -52)}},
    {.row = {.tag = 2021, .kind = S, .picture = {3, 5, 3}, .at = C(0, -77)}},
    {.row = {.tag = 44, .kind = V, .at = L(156, -67), .size = {100, 65}}},
};

constexpr DayView kScenes[] = {
    {.index = 0, .rows = kScene0},
    {.index = 3, .rows = kScene3},
};
// A close-up is given either changes to the base's pictures or rows of Wednesday's own.
constexpr DayView kCloseUps[] = {
    {.index = 5, .changes = kCloseUp5Changes},   {.index = 7, .changes = kCloseUp7Changes},
    {.index = 13, .changes = kCloseUp13Changes}, {.index = 14, .rows = kCloseUp14},
    {.index = 16, .rows = kCloseUp16},           {.index = 17, .rows = kCloseUp17},
    {.index = 18, .rows = kCloseUp18},
};

// ---- items: the bit in itemFlag_ that marks each as obtained

constexpr int kDoorKey = 12;
constexpr int kShoppingList = 13;
constexpr int kFlowers = 14;
constexpr int kFruit = 15;
constexpr int kMagazine = 16;

// Pairs of item and bit, so the door key (12) has bit 1 and the magazine (16) bit 5. Bit 0 stays
// unused because closedItem takes any result of 0 or less as an item without a bit.
constexpr BelongingBit kBelongingBits[] = {{12, 1}, {13, 2}, {14, 3}, {15, 4}, {16, 5}};

// What the first closing of an item's frame does: a conversation and an
// event bit, or (conversation 0) a save.
constexpr FirstClosing kFirstClosings[] = {
    {kDoorKey, 5120, Stage3Layer::kEventDoorKeyClosed},
    {kShoppingList, 5130, Stage3Layer::kEventShoppingListClosed},
    {kFlowers, 0, -1},
    {kFruit, 0, -1},
    {kMagazine, 0, -1},
};

// ---- the shop: what each offer gives, and what the list asks for

struct ShopOffer {
    int tag;
    // Several offers share one item number; only the status tells their variants apart.
    int item;
    int status;
};
// Offer 75 gives flowers with status 15, offer 83 fruit with 23 and offer 93 the magazine with 32,
// which together fulfil kShoppingListItems; offer 74 gives the flowers of kBadFlowers. A tag
// listed here also needs its chooseInShop row in kHotSpots, or a tap never gets this far.
constexpr ShopOffer kShopOffers[] = {
    {74, kFlowers, 21},  {75, kFlowers, 15},  {76, kFlowers, 16},  {77, kFlowers, 17},  {78, kFlowers, 18},
    {79, kFlowers, 19},  {80, kFlowers, 20},  {82, kFruit, 22},    {83, kFruit, 23},    {84, kFruit, 24},
    {85, kFruit, 25},    {86, kFruit, 26},    {87, kFruit, 27},    {88, kMagazine, 29}, {89, kMagazine, 31},
    {90, kMagazine, 28}, {91, kMagazine, 30}, {92, kMagazine, 33}, {93, kMagazine, 32},
};
// The offer that brings the secret event on a real Wednesday.
constexpr int kSecretOfferTag = 89;

struct WantedItem {
    int item;
    int status;
};
// All three must be held, and each status must match exactly.
constexpr WantedItem kShoppingListItems[] = {{kFlowers, 15}, {kFruit, 23}, {kMagazine, 32}};
// The black flowers spoil any hand-in.
constexpr WantedItem kBadFlowers{kFlowers, 21};

// Hot spots that say one thing before the sheet lock is opened and another
// after.
struct DialTalk {
    int tag;
    int before;
    int after;
};
// Hot spot 17, for instance, answers 1050 while the sheet lock is closed and 1053 once it is open.
constexpr DialTalk kDialTalks[] = {{17, 1050, 1053}, {24, 1210, 1211}, {38, 1610, 1611}};

// Used by the hot-spot row and by the check in tapSceneTopMenuTap. The two must agree, or the door
// could not be tried and everything would go on answering 301.
constexpr int kDoorTag = 32;

// Tag 53 and its menu repeat the blinking row of kCloseUp14, so a change to one has to be made in
// the other as well.
constexpr SheetLock kSheetLock{.openedBit = Stage3Layer::kEventSheetDialOpened,
                               .keyClosedBit = Stage3Layer::kEventDoorKeyClosed,
                               .keyTag = 53,
                               .keyMenu = Stage3Layer::kWednesdayBlinkMenuTag,
                               .openLine = 0};
constexpr DialLockRow kDialLocks[] = {{15, &dial_locks::kWednesdaySheet}};
constexpr Room kRoom{.sheetLock = kSheetLock};


// The room's music, for the time between the opening and the walk; after the walk gameResume picks
// the shop's.
constexpr const char* kHospitalMusic = "BGM_Hospital.mp3";
constexpr const char* kShopMusic = "BGM_Hospital_with_Amb.mp3";
constexpr const char* kOpeningMusic = "BGM_Stage5.mp3";

}  // namespace

// ---- the hot-spot table (before the door has been tried, every hot spot
// but the door answers 301: tapSceneTopMenuTap)

const Stage3Layer::HotSpotRow Stage3Layer::kHotSpots[] = {
    {.tag = 1, .closeUp = 1},
    {.tag = 2, .conversation = 1010},
    {.tag = 3, .conversation = 1010},
    {.tag = 4, .closeUp = 2},
    {.tag = 5, .handler = &Stage3Layer::tapDoorCloseUp},
    {.tag = 8, .conversation = 1060},
    {.tag = 9, .conversation = 1060},
    {.tag = 10, .conversation = 1020},
    {.tag = 12, .closeUp = 5},
    {.tag = 13, .conversation = 1052},
    {.tag = 14, .closeUp = 5},
    {.tag = 15, .conversation = 1051},
    {.tag = 16, .closeUp = 5},
    {.tag = 17, .handler = &Stage3Layer::talkByDial},
    {.tag = 20, .conversation = 1250},
    {.tag = 21, .closeUp = 8},
    {.tag = 22, .handler = &Stage3Layer::tapDrawer},
    {.tag = 23, .closeUp = 7},
    {.tag = 24, .handler = &Stage3Layer::talkByDial},
    {.tag = 25, .closeUp = 10},
    {.tag = 26, .handler = &Stage3Layer::tapWasteBasket},
    {.tag = 27, .conversation = 1240},
    {.tag = kDoorTag, .handler = &Stage3Layer::tapDoor},
    {.tag = 33, .conversation = 1430},
    {.tag = 34, .closeUp = 12},
    {.tag = 35, .conversation = 1420},
    {.tag = 37, .closeUp = 13},
    {.tag = 38, .handler = &Stage3Layer::talkByDial},
    {.tag = 39, .closeUp = 16},
    {.tag = 40, .closeUp = 17},
    {.tag = 42, .handler = &Stage3Layer::tapLamp},
    {.tag = 44, .handler = &Stage3Layer::tapWardrobeNote},
    {.tag = 45, .closeUp = 14},
    {.tag = 46, .conversation = 1650},
    {.tag = 47, .conversation = 1670},
    {.tag = 50, .handler = &Stage3Layer::tapSmallLock},
    {.tag = 51, .handler = &Stage3Layer::slideSheet},
    {.tag = 53, .handler = &Stage3Layer::takeDoorKey},
    {.tag = 70, .handler = &Stage3Layer::tapCounter},
    {.tag = 71, .closeUp = 22},
    {.tag = 73, .closeUp = 21},
    {.tag = 74, .handler = &Stage3Layer::chooseInShop},
    {.tag = 75, .handler = &Stage3Layer::chooseInShop},
    {.tag = 76, .handler = &Stage3Layer::chooseInShop},
    {.tag = 77, .handler = &Stage3Layer::chooseInShop},
    {.tag = 78, .handler = &Stage3Layer::chooseInShop},
    {.tag = 79, .handler = &Stage3Layer::chooseInShop},
    {.tag = 80, .handler = &Stage3Layer::chooseInShop},
    {.tag = 82, .handler = &Stage3Layer::chooseInShop},
    {.tag = 83, .handler = &Stage3Layer::chooseInShop},
    {.tag = 84, .handler = &Stage3Layer::chooseInShop},
    {.tag = 85, .handler = &Stage3Layer::chooseInShop},
    {.tag = 86, .handler = &Stage3Layer::chooseInShop},
    {.tag = 87, .handler = &Stage3Layer::chooseInShop},
    {.tag = 88, .handler = &Stage3Layer::chooseInShop},
    {.tag = 89, .handler = &Stage3Layer::chooseInShop},
    {.tag = 90, .handler = &Stage3Layer::chooseInShop},
    {.tag = 91, .handler = &Stage3Layer::chooseInShop},
    {.tag = 92, .handler = &Stage3Layer::chooseInShop},
    {.tag = 93, .handler = &Stage3Layer::chooseInShop},
    {.tag = kDialOKTag, .handler = &Stage3Layer::tapDialOKButton},
};

// ---- the conversation-end table (every other conversation ends quietly)

const Stage3Layer::ConversationEndRow Stage3Layer::kConversationEnds[] = {
    {201, &Stage3Layer::endSecretEvent},
    {1410, &Stage3Layer::endDoorTried},
    {1641, &Stage3Layer::endSaved},
    {3000, &Stage3Layer::endShopWelcome},
    {5120, &Stage3Layer::endSaved},
    {5121, &Stage3Layer::endSaved},
    {5130, &Stage3Layer::endShoppingList},
    {6001, &Stage3Layer::endShoppingDone},
    {10000, &Stage3Layer::endPrologueMorning},
    {10001, &Stage3Layer::endPrologueRoom},
    {30000, &Stage3Layer::liftBadEndingBlack},
    {30001, &Stage3Layer::endBadEnding},
};

// ---- construction

bool Stage3Layer::init(bool continued)
{
    if (!DayStage::init(continued)) return false;

    // Neither the tablet nor the panel is opened on Wednesday; the lists
    // are filled all the same.
    fillIntegers(panelAnswer_.get(),
                 {1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1});
    fillIntegers(tabletAnswer_.get(), {-1});
    fillIntegers(tabletEventAnswer_.get(), {-1});
    fillIntegers(tabletBadEndingAnswer_.get(), {-1});
    fillIntegers(tabletKeys_.get(), {35, 6, 10, 111, 27, 1, 11, 12, 13, 14, 15, 16,
                                     21, 22, 50, 28, 9, 52, 8, 7, 5, 4, 3, 2});

    finishDayInit(continued, kWednesday);
    return true;
}

// ---- scenes and close-ups

void Stage3Layer::prepareCloseUp(int index, ModalLayer* /*closeUp*/)
{
    // The drawer slides open, empty on Wednesday.
    if (index == 9) CommonFunction::myEffectPlayWithFile("SE_Sheet.mp3");
}

// Called from the blackout sequence of walkToShop while the screen is black, so the change of
// scene is not seen. Touches stay off until endShopWelcome turns them on.
void Stage3Layer::changeSceneHospitalShop()
{
    moveScene(kSceneIndex6, false);
    setSceneTouchEnable(false);
}

// ---- hot spots

void Stage3Layer::tapSceneTopMenuTap(eng::Ref* sender)
{
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (!node || !itemLayer()) return;
    // The detective wants out first: nothing else is of interest until the
    // door has been tried.
    if (!hasEvent(kEventDoorTried) && node->getTag() != kDoorTag) {
        startConversation(301);
        return;
    }
    DayStageOf::tapSceneTopMenuTap(sender);
}

// A handler instead of a plain close-up row, because the door's sound has to play along with the
// opening of close-up 3.
void Stage3Layer::tapDoorCloseUp(eng::Node*)
{
    CommonFunction::myEffectPlayWithFile("SE_Door.mp3", false, 1.0f, 1.0f, 3.0f);
    addPickUpLayer(3);
}

void Stage3Layer::talkByDial(eng::Node* sender)
{
    for (const DialTalk& talk : kDialTalks)
        if (talk.tag == sender->getTag())
            startConversation(hasEvent(kEventSheetDialOpened) ? talk.after : talk.before);
}

// The drawer opens only from close-up 8; in any other view the tap does nothing.
void Stage3Layer::tapDrawer(eng::Node*)
{
    if (getPickupIndex() == 8) addPickUpLayer(9);
}

// Leaving takes two taps. The first, with the key selected, unlocks the door and starts 5121,
// whose end saves; the next finds kEventDoorUnlocked set and walks out. Without either, 1410 is
// said, and its end marks the door as tried.
void Stage3Layer::tapDoor(eng::Node*)
{
    if (isSelected(kDoorKey)) {
        playSEWithDelay("SE_Key.mp3", 0.25f);
        useItem(kDoorKey, false);
        setEvent(kEventDoorUnlocked);
        startConversation(5121);
    } else if (hasEvent(kEventDoorUnlocked)) {
        walkToShop();
    } else {
        startConversation(1410);
    }
}

// The lock counts before the lamp: once it is open, 1662 is the answer in every view of the note.
void Stage3Layer::tapWardrobeNote(eng::Node*)
{
    // The code glows on the note only with the lamp off (close-up 18).
    if (hasEvent(kEventSheetDialOpened))
        startConversation(1662);
    else if (getPickupIndex() == 18)
        startConversation(1661);
    else
        startConversation(1660);
}

// The hot spot is hidden before the key is handed over, so a second tap cannot take it again.
void Stage3Layer::takeDoorKey(eng::Node* sender)
{
    sender->setVisible(false);
    getItem(kDoorKey);
}

void Stage3Layer::tapDialOKButton(eng::Node*)
{
    // The close-up is closed before the input is read, so the number dialled and the answer must
    // outlive the closing.
    tapPickUpClose(nullptr);
    answerSheetLock(kSheetLock, getDialInputNumber() == getDialAnswer());
}

void Stage3Layer::walkToShop()
{
    // Set before the walk begins, so that a game saved on the way resumes in the shop.
    setEvent(kEventWalkedToShop);
    // Through the door in the dark: the shop is there 3 s after the tap and
    // fades into view from 8.5 s to 10 s.
    if (eng::Node* blackout = getBlackOutLayer()) {
        // Show comes first because the sequence leaves the layer hidden at its end. The scene
        // change sits at the start of the 4 s Spawn, so it happens at 1.5 + 1.5 = 3 s and the
        // black holds until 3 + 4 + 1.5 = 8.5 s.
        blackout->runAction(eng::Sequence::create(
            {eng::Show::create(), eng::FadeIn::create(1.5f), eng::DelayTime::create(1.5f),
             eng::Spawn::create({eng::DelayTime::create(4.0f),
                                 eng::CallFunc::create(this, &Stage3Layer::changeSceneHospitalShop)}),
             eng::DelayTime::create(1.5f), eng::FadeOut::create(1.5f), eng::Hide::create()}));
    }
    // Runs beside the blackout on its own clock: the door at 1.5 s, steps at 3 s and 7 s, the
    // shop's music from 8.5 s, fading in as the picture does. A change to one sequence's times
    // needs the same change in the other and in the 10 s delay of conversation 3000.
    runAction(eng::Sequence::create({FadeOutBgmAction::create(1.5f, true), PlaySeAction::create("SE_Door.mp3", false),
                                     eng::DelayTime::create(1.5f), PlaySeAction::create("SE_Foot.mp3", false),
                                     eng::DelayTime::create(4.0f), PlaySeAction::create("SE_Foot.mp3", false),
                                     eng::DelayTime::create(1.5f), PlayBgmAction::create(kShopMusic, true),
                                     FadeInBgmAction::create(1.5f)}));
    setSceneTouchEnable(false);
    startConversation(3000, 10.0f);
}

void Stage3Layer::tapCounter(eng::Node*)
{
    checkMenuCorrect();
}

// The order of the checks decides the outcome. Flowers with status 21 lead to the bad ending even
// when fruit and magazine are still missing; after that a missing item gives 3010, a wrong variant
// 3011 and the full list 6001.
void Stage3Layer::checkMenuCorrect()
{
    ItemLayer* items = itemLayer();
    if (!items) return;
    const ItemInfo* flowers = items->getItemInfo(kBadFlowers.item);
    if (flowers && flowers->getStatus() == kBadFlowers.status) {
        badClear();
        return;
    }
    bool allWanted = true;
    for (const WantedItem& wanted : kShoppingListItems) {
        const ItemInfo* held = items->getItemInfo(wanted.item);
        if (!held) {
            startConversation(3010);
            return;
        }
        // A wrong variant does not end the loop, since a missing item further on takes precedence:
        // flowers 16 without a magazine give 3010, not 3011.
        allWanted = allWanted && held->getStatus() == wanted.status;
    }
    startConversation(allWanted ? 6001 : 3011);
}

void Stage3Layer::chooseInShop(eng::Node* sender)
{
    const int tag = sender->getTag();
    // On a real Wednesday the magazine comes with a story, once.
    if (tag == kSecretOfferTag && isPlayedOnItsWeekday() && !hasEvent(kEventSecretSeen)) {
        // Nothing is handed over yet; endSecretEvent gives this offer's magazine when the
        // conversation ends.
        startConversation(201);
        return;
    }
    for (const ShopOffer& offer : kShopOffers)
        if (offer.tag == tag) replaceVariant(offer.item, offer.status);
}

// Takes the old variant away before giving the new one, so one variant per item is held and the
// last choice counts. The first choice runs useItem too, with nothing held yet. The RefPtr keeps
// the new ItemInfo alive until getItem has returned.
void Stage3Layer::replaceVariant(int item, int status)
{
    useItem(item, false);
    eng::RefPtr<ItemInfo> variant(ItemInfo::create(item, status));
    getItem(variant.get());
}

// ---- the story

void Stage3Layer::prologue()
{
    // The opening is a chain: the end of 10000 starts 10001, and the end of 10001 starts the game.
    setLightStatus(0, 0);
    CommonFunction::myBackgroundMusicPlayWithFile(kOpeningMusic, true);
    startConversation(10000);
}

void Stage3Layer::tutorial()
{
    StageLayer::tutorial2(this);
}

void Stage3Layer::closeTutorial(TutorialLayer*)
{
    saveStage();
}

void Stage3Layer::skipPrologue()
{
    // Goes to the same music that endPrologueMorning would have changed to.
    skipOpeningTo(kHospitalMusic, nullptr);
}

void Stage3Layer::gameResume()
{
    DayStage::gameResume();
    fadeInResumed(hasEvent(kEventWalkedToShop) ? kShopMusic : kHospitalMusic);
    if (hasEvent(kEventWalkedToShop)) {
        // Follows the event bit, not the place of the last save. Touches are turned off only when
        // the welcome is still to come, because its end is what turns them on again.
        moveScene(kSceneIndex6, false);
        // Saved on the way, before the shopping list was looked at: the
        // shop assistant hands it over again.
        if (!hasEvent(kEventShoppingListClosed)) {
            setSceneTouchEnable(false);
            startConversation(3000, 1.0f);
        }
    }
    setLightStatus(0, 0);
}

// ---- items

void Stage3Layer::closedItem(const ItemInfo* item)
{
    const int itemBit = getBelongingBit(item);
    // Items without a bit and frames closed before stop here, so the steps below run once per item
    // obtained.
    if (itemBit <= 0 || isBitSet(itemFlag_, itemBit)) return;
    setItemFlagBit(itemBit);

    // The first closing of an item's frame; a new shop variant counts as
    // new, since replacing the old one cleared the bit.
    for (const FirstClosing& closing : kFirstClosings) {
        if (closing.item != item->getIndex()) continue;
        if (closing.conversation) {
            startConversation(closing.conversation);
            // The event is set as the conversation starts, but the save waits for its end, in
            // endSaved for 5120 and endShoppingList for 5130. Items without a conversation save at
            // once.
            setEvent(closing.event);
        } else {
            saveStage();
        }
        return;
    }
}

// ---- conversations

bool Stage3Layer::isSkipConversation(int id)
{
    return (id == 1410 && hasEvent(kEventDoorTried)) || (id == 3000 && hasEvent(kEventShoppingListClosed));
}

void Stage3Layer::skipConversation(int id)
{
    // These three must run their end even when skipped: 1410 marks the door as tried, 3000 turns
    // touches on and gives the list, and 6001 starts the epilogue.
    if (id == 1410 || id == 3000 || id == 6001) endConversation(id);
}

void Stage3Layer::endSecretEvent()
{
    clearSecretEvent_ = true;
    setEvent(kEventSecretSeen);
    // The magazine of offer 89, given here because chooseInShop returned before reaching its
    // offers. Status 31 is not the 32 on the list, so offer 93 still has to be chosen for a
    // correct hand-in. Saving last puts the magazine into the save.
    replaceVariant(kMagazine, 31);
    saveStage();
}

void Stage3Layer::endDoorTried()
{
    // From here on tapSceneTopMenuTap lets the other hot spots through.
    setEvent(kEventDoorTried);
    saveStage();
}

void Stage3Layer::endShopWelcome()
{
    setSceneTouchEnable(true);
    // Closing the list's frame for the first time starts 5130, which leads on to the tutorial.
    getItem(kShoppingList);
}

void Stage3Layer::endShoppingList()
{
    tutorial();
    saveStage();
}

void Stage3Layer::endShoppingDone()
{
    epilogue();
}

void Stage3Layer::endPrologueMorning()
{
    changeMusic(kHospitalMusic, 1.5f);
    if (eng::Node* blackout = getBlackOutLayer())
        blackout->runAction(eng::Sequence::create({eng::Show::create(), eng::FadeIn::create(1.5f),
                                                   eng::DelayTime::create(0.25f), eng::FadeOut::create(1.5f),
                                                   eng::Hide::create()}));
    // The chapter layer goes at 1.5 s, when the black is complete. The black has lifted by 1.5 +
    // 0.25 + 1.5 = 3.25 s, just before 10001 begins at 3.5 s.
    if (eng::Node* chapter = getChapterLayer())
        chapter->runAction(eng::Sequence::create({eng::DelayTime::create(1.5f), eng::RemoveSelf::create()}));
    startConversation(10001, 3.5f);
}

void Stage3Layer::endPrologueRoom()
{
    setLightStatus(0, 0);
    gameStart();
}

// Gathers the tables handed to the base. kFirstClosings, kShopOffers, kShoppingListItems and
// kDialTalks are not among them, because this class's own methods read them directly.
const day_tables::DayDescription<Stage3Layer> Stage3Layer::kDescription{
    .day = kWednesday, .itemSheet = "main_gameimage_item_wednesday.plist", .menuTag = kWednesdayMenuTag,
    .belongingBits = kBelongingBits, .scenes = kScenes, .closeUps = kCloseUps, .dialLocks = kDialLocks,
    .hotSpots = kHotSpots, .conversationEnds = kConversationEnds, .room = &kRoom};
