/*
 * Runs Tuesday, from a prologue told in conversations to one of two endings. The tables at the top
 * describe scenes 4 and 5, the parcel and box close-ups, the hot spots and the conversation ends;
 * kDescription hands them to the base, and the methods add what rows can't express. Progress lives
 * in event bits and itemFlag_: a tap sets a bit, the stage is saved, and a rebuilt view takes its
 * look from the bits. Closing the frame of the thing taken from the box decides the day: the doll
 * starts the picture story, the scissors the bad ending.
 */
#include "stage/days/Stage2Layer.h"

#include <array>
#include <iterator>

#include "common/CommonFunction.h"
#include "common/SoundActions.h"
#include "engine/actions/Basic.h"
#include "engine/actions/Composite.h"
#include "engine/base/Format.h"
#include "engine/director/Director.h"
#include "engine/objects/Number.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "item/ItemInfo.h"
#include "item/ItemLayer.h"
#include "stage/DialLockStageLayer.h"

using namespace layout;

using namespace day_tables;

namespace {

// ---- Tuesday's layout: both scenes are Tuesday's own, the close-ups the
// base's with their states

constexpr int kParcelOpened = bit(Stage2Layer::kEventParcelOpened);
constexpr int kBoxOpenedForDoll = bit(Stage2Layer::kEventBoxOpenedForDoll);
constexpr int kBoxOpenedForScissors = bit(Stage2Layer::kEventBoxOpenedForScissors);

// The front: the windscreen, both front seats, two books, the wheel.
constexpr DayRow kScene4[] = {
    {.row = {.tag = 122, .kind = S, .picture = {5, 2, 0}, .at = C(0, -116)}},
    {.row = {.tag = 124, .kind = S, .picture = {5, 2, 1}, .at = R(-80, -198)}},
    {.row = {.tag = 123, .kind = S, .picture = {5, 2, 2}, .at = L(80, -198)}},
    {.row = {.tag = 55, .kind = V, .at = L(70, -140), .size = {35, 40}}},
    {.row = {.tag = 54, .kind = V, .at = L(244, -140), .size = {35, 40}}},
    {.row = {.tag = 56, .kind = I, .picture = {5, 1, 0}, .at = C(-2, -243.5)}},
};
// The back: both rear seats, two books, the parcel and the photo.
constexpr DayRow kScene5[] = {
    {.row = {.tag = 127, .kind = S, .picture = {6, 1, 0}, .at = R(-93.5, -198.5)}},
    {.row = {.tag = 126, .kind = S, .picture = {6, 1, 1}, .at = L(66.5, -198.5)}},
    {.row = {.tag = 128, .kind = S, .picture = {6, 3, 3}, .at = L(126.5, -322.635), .scale = 0.334}},
    {.row = {.tag = 130, .kind = S, .picture = {6, 3, 2}, .at = L(129.84, -351.192), .scale = 0.334},
     .shownWhile = {.clear = kParcelOpened}},
    {.row = {.tag = 131, .kind = S, .picture = {6, 3, 1}, .at = L(153.888, -338.5), .scale = 0.334},
     .shownWhile = {.clear = kParcelOpened}},
    {.row = {.tag = 129, .kind = S, .picture = {6, 4, 0}, .at = L(128.2, -338.5), .scale = 0.334}},
    {.row = {.tag = 58, .kind = V, .at = L(45, -140), .size = {35, 40}}},
    {.row = {.tag = 57, .kind = V, .at = L(220, -140), .size = {35, 40}}},
    {.row = {.tag = 59, .kind = V, .at = L(126.5, -338.5), .size = {160, 100}}},
    {.row = {.tag = 69, .kind = I, .picture = {6, 2, 0}, .at = L(290, -122.5)}},
};
// The photo on a real Tuesday.
constexpr PictureRef kSecretPhoto{6, 2, 1};
// Shared by the photo's hot-spot row and the picture swap in createSceneLayer. The layout row in
// kScene5 spells the number out, so the two must stay equal.
constexpr int kPhotoTag = 69;

// The parcel: once unwrapped, its papers and the big area over the box
// (60, which takes the taps while it lies over 61) stay gone.
constexpr ShownChange kCloseUp19Shown[] = {
    {.tag = 130, .when = {.set = kParcelOpened}},
    {.tag = 131, .when = {.set = kParcelOpened}},
    {.tag = 60, .item = true, .when = {.set = kParcelOpened}},
};
// The box: open with what the setting gave (the doll wins when both bits
// are set); the areas 67 and 68 lie under the lid (62) in the base menu,
// listed before it, so they take the taps.
constexpr ShownChange kCloseUp20Shown[] = {
    {.tag = 2022, .shown = true, .when = {.set = kBoxOpenedForDoll}},
    {.tag = 67, .item = true, .shown = true, .when = {.set = kBoxOpenedForDoll}},
    {.tag = 2023, .shown = true, .when = {.set = kBoxOpenedForScissors, .clear = kBoxOpenedForDoll}},
    {.tag = 68, .item = true, .shown = true, .when = {.set = kBoxOpenedForScissors, .clear = kBoxOpenedForDoll}},
};
// Two rows say "either bit": the lid looks the same whichever setting opened the box, so it makes
// no difference if both rows apply.
constexpr PictureChange kCloseUp20Changes[] = {
    {.itemTag = 62, .picture = {6, 4, 1}, .when = {.set = kBoxOpenedForDoll}},
    {.itemTag = 62, .picture = {6, 4, 1}, .when = {.set = kBoxOpenedForScissors}},
};

constexpr DayView kScenes[] = {
    {.index = 4, .rows = kScene4},
    {.index = 5, .rows = kScene5},
};
constexpr DayView kCloseUps[] = {
    {.index = 19, .shownChanges = kCloseUp19Shown},
    {.index = 20, .changes = kCloseUp20Changes, .shownChanges = kCloseUp20Shown},
};

// The box's wheels: toggles of six symbols each, in menu 2001.
struct BoxWheel {
    int tag;
    TopOffset at;
};
// The order counts: turnBoxWheel reads the wheels in this order and compares them place by place
// with the settings below. They stand left to right, 64 to 257 from the left edge.
constexpr BoxWheel kBoxWheels[] = {
    {63, L(64, -177.5)},
    {64, L(129, -177.5)},
    {65, L(193, -177.5)},
    {66, L(257, -177.5)},
};
// A wheel's index runs from 0 to 5, so a setting below may hold no number above 5 or the box could
// never match it.
constexpr int kWheelSymbols = 6;
constexpr int kWheelPictureGroup = 6;
constexpr int kWheelPictureItem = 5;
using BoxSetting = std::array<unsigned, std::size(kBoxWheels)>;
// One symbol index per wheel, in the order of kBoxWheels. 2, 3, 0, 5 means wheel 63 on its third
// symbol, 64 on its fourth, 65 on its first and 66 on its last. BoxSetting takes its length from
// kBoxWheels, so a further wheel would leave a 0 at the end of both settings until they are
// extended.
constexpr BoxSetting kDollSetting{2, 3, 0, 5};
constexpr BoxSetting kScissorsSetting{5, 5, 5, 5};
// Seconds between the unlock sound and the rebuilt close-up that shows the box open.
constexpr float kBoxRebuildDelay = 0.5f;

constexpr int kParcelBoxCloseUp = 19;
constexpr int kBoxCloseUp = 20;
constexpr int kParcelAreaTag = 60;
// Scene 5 and close-up 19 use the same tags for the string and the paper, so these two constants
// serve peelParcel in the close-up and openParcelBox in the scene.
constexpr int kParcelStringTag = 131;
constexpr int kParcelPaperTag = 130;
constexpr float kPeelDuration = 0.5f;

// ---- items: the bit in itemFlag_ that marks each as obtained

constexpr BelongingBit kBelongingBits[] = {{5, 1}, {6, 2}, {7, 3}, {8, 4}, {9, 5}, {10, 6}};

// The four picture books: where each lies and what reading it says.
struct Book {
    int tag;
    int item;
    int conversation;  // plus 1 once the box has been opened with the doll's setting
};
constexpr Book kBooks[] = {
    {54, 5, 5050},
    {57, 6, 5060},
    {55, 7, 5070},
    {58, 8, 5080},
};

// What the open box holds: the area, its picture, the item.
struct BoxContent {
    int tag;
    int picture;
    int item;
};
// Area and picture tags have to match the rows of kCloseUp20Shown, which make them visible once
// the box is open; takeFromBox hides the same pair again.
constexpr BoxContent kBoxContents[] = {
    {67, 2022, 9},
    {68, 2023, 10},
};
constexpr int kDoll = 9;
constexpr int kScissors = 10;

// ---- the story

constexpr int kStoryFirst = 6001;
constexpr int kStoryLast = 6007;
// Longer than any curtain of the story. The slowest one, in endStoryLast, takes 1.5 + 0.25 + 0.5 =
// 2.25 seconds, so the black is gone before the next conversation starts.
constexpr float kStoryStepDelay = 2.5f;


constexpr const char* kTuesdayMusic = "BGM_Stage5.mp3";
constexpr const char* kStoryMusic = "BGM_Picture_Book.mp3";

// Null for anything that is not a book, which isBook uses as its test. The pointer goes into a
// constant table, so it stays valid after the item itself has been closed.
const Book* bookOf(int item)
{
    for (const Book& book : kBooks)
        if (book.item == item) return &book;
    return nullptr;
}

}  // namespace

// ---- the hot-spot table

const Stage2Layer::HotSpotRow Stage2Layer::kHotSpots[] = {
    {.tag = 54, .handler = &Stage2Layer::takeBook},
    {.tag = 55, .handler = &Stage2Layer::takeBook},
    {.tag = 56, .conversation = 2010},
    {.tag = 57, .handler = &Stage2Layer::takeBook},
    {.tag = 58, .handler = &Stage2Layer::takeBook},
    {.tag = 59, .closeUp = kParcelBoxCloseUp},
    {.tag = 60, .handler = &Stage2Layer::peelParcel},
    {.tag = 61, .handler = &Stage2Layer::openParcelBox},
    {.tag = 63, .handler = &Stage2Layer::turnBoxWheel},
    {.tag = 64, .handler = &Stage2Layer::turnBoxWheel},
    {.tag = 65, .handler = &Stage2Layer::turnBoxWheel},
    {.tag = 66, .handler = &Stage2Layer::turnBoxWheel},
    {.tag = 67, .handler = &Stage2Layer::takeFromBox},
    {.tag = 68, .handler = &Stage2Layer::takeFromBox},
    {.tag = kPhotoTag, .handler = &Stage2Layer::tapPhoto},
    // No Tuesday close-up holds a dial panel; its OK only closes.
    {.tag = DialLockStageLayer::kDialOKTag, .handler = &Stage2Layer::closeCloseUp},
};

// ---- the conversation-end table (every other conversation ends quietly;
// 6002 to 6005 are the story's steps, endConversation)

const Stage2Layer::ConversationEndRow Stage2Layer::kConversationEnds[] = {
    {101, &Stage2Layer::endOpeningTalk},
    {201, &Stage2Layer::endSecretEvent},
    {6001, &Stage2Layer::endStoryStart},
    {6006, &Stage2Layer::endStoryLast},
    {6007, &Stage2Layer::endStory},
    {10000, &Stage2Layer::endPrologueRide},
    {10001, &Stage2Layer::endPrologueEngine},
    {10002, &Stage2Layer::endPrologueParcel},
    {10003, &Stage2Layer::endPrologueBooks},
    {30000, &Stage2Layer::endBadEndingWarning},
    {30001, &Stage2Layer::endBadEnding},
};

// ---- construction

bool Stage2Layer::init(bool continued)
{
    if (!DayStage::init(continued)) return false;
    engineEffectId_ = 0;
    finishDayInit(continued, kTuesday);
    return true;
}

// ---- scenes and close-ups

eng::Layer* Stage2Layer::createSceneLayer(_SceneIndexs index, bool flag)
{
    eng::Layer* scene = createDayScene(index, flag, kScenes);
    // The swap needs the finished scene, since it changes a menu item that the layout rows have
    // created. On other days the photo keeps the picture from its row.
    if (scene && index == kSceneIndex5 && isPlayedOnItsWeekday())
        setNodeMenuItemFrameName(scene, kTuesdayMenuTag, kPhotoTag, pictureName(kSecretPhoto));
    return scene;
}

void Stage2Layer::finishCloseUp(int index, ModalLayer* closeUp)
{
    if (index == kBoxCloseUp) addBoxWheels(closeUp);
}

// Builds four fresh toggles each time the box close-up is made, so a half-finished setting is not
// kept when the close-up is rebuilt. With the box already open they are still created and tagged,
// but invisible.
void Stage2Layer::addBoxWheels(ModalLayer* closeUp)
{
    const eng::Size window = eng::Director::instance().getWinSize();
    MenuItemList wheels;
    for (const BoxWheel& wheel : kBoxWheels) {
        std::vector<eng::MenuItem*> symbols;
        for (int symbol = 0; symbol < kWheelSymbols; ++symbol) {
            // The symbol number is the last part of the picture's name, so a toggle's selected
            // index is also the number of the picture it shows.
            const std::string picture = getFileName(kWheelPictureGroup, kWheelPictureItem, symbol);
            symbols.push_back(eng::MenuItemImage::create(picture, picture, nullptr));
        }
        eng::MenuItemToggle* toggle = eng::MenuItemToggle::create(symbols, sceneTopMenuHandler());
        toggle->setTag(wheel.tag);
        toggle->setPosition(wheel.at.resolve(window));
        toggle->setVisible(!isBoxOpened());
        wheels.emplace_back(toggle);
    }
    setPickUpMenu(closeUp, &wheels, kTuesdayMenuTag);
}

// Null when the menu has no such item or the item is not a toggle; turnBoxWheel then gives up
// without judging the setting.
eng::MenuItemToggle* Stage2Layer::boxWheel(eng::Node* menu, int tag) const
{
    return dynamic_cast<eng::MenuItemToggle*>(getMenuItem(menu, tag));
}

// Builds close-up 20 anew. The opened bit must already be set, because the lid, the contents and
// the hidden wheels are all chosen from it during the build.
void Stage2Layer::scheduleAddPickUpBox()
{
    addPickUpLayer(kBoxCloseUp);
}

// ---- hot spots

void Stage2Layer::takeBook(eng::Node* sender)
{
    for (const Book& book : kBooks)
        if (book.tag == sender->getTag()) getItem(book.item);
}

void Stage2Layer::peel(eng::Node* paper)
{
    // A paper already fading is no longer fully opaque: the tap does nothing.
    if (paper->getOpacity() != 255) return;
    CommonFunction::myEffectPlayWithFile("SE_Item_Storage.mp3");
    // The Hide at the end matters: peelParcel picks the next layer by visibility, and a paper that
    // had only faded to nothing would still count as there.
    paper->runAction(eng::Sequence::create({eng::FadeOut::create(kPeelDuration), eng::Hide::create()}));
}

// One tap takes off one layer, the string before the paper. While the string fades it is still
// visible, so a quick second tap goes to it again and peel ignores it; the paper can come off only
// after the 0.5 seconds are over. Peeling sets no event bit, that is left to openParcelBox.
void Stage2Layer::peelParcel(eng::Node*)
{
    ModalLayer* closeUp = getSubScene();
    if (!closeUp) return;
    eng::Node* string = closeUp->getChildByTag(kParcelStringTag);
    eng::Node* paper = closeUp->getChildByTag(kParcelPaperTag);
    if (string && string->isVisible()) {
        peel(string);
    } else if (paper && paper->isVisible()) {
        // The big area goes with the paper, and the box under it takes taps.
        runInView(kPeelDuration, [this, closeUp] { setVisibleMenuItem(closeUp, kSceneMenuTag, kParcelAreaTag, false); });
        peel(paper);
    }
}

void Stage2Layer::openParcelBox(eng::Node*)
{
    // Done once, on the first opening. The scene behind the close-up was built before the bit was
    // set, so its string and paper are hidden by hand; a scene built later leaves them out through
    // the shownWhile conditions.
    if (!hasEvent(kEventParcelOpened)) {
        setEvent(kEventParcelOpened);
        eng::Layer* scene = getMainScene();
        setVisibleSprite(scene, kParcelStringTag, false);
        setVisibleSprite(scene, kParcelPaperTag, false);
        saveStage();
    }
    addPickUpLayer(kBoxCloseUp);
    // The hint comes back at each opening of the box until a wheel has been touched for the first
    // time.
    if (!hasEvent(kEventWheelTurned)) startConversation(2220);
}

void Stage2Layer::turnBoxWheel(eng::Node*)
{
    // Any first tap on a wheel counts, right or wrong, and is saved at once so that the hint 2220
    // stays silent after a resume too.
    if (!hasEvent(kEventWheelTurned)) {
        setEvent(kEventWheelTurned);
        saveStage();
    }
    eng::Menu* wheels = getMenu(getSubScene(), kTuesdayMenuTag);
    if (!wheels) return;
    CommonFunction::myEffectPlayWithFile("SE_Pattin.mp3");

    // All four wheels are read anew on every tap, so the order in which they are turned does not
    // matter. With 2, 3, 0, 4 nothing happens; the tap that brings the last wheel to 5 gives the
    // doll's setting and goes on below.
    BoxSetting setting{};
    for (std::size_t i = 0; i < std::size(kBoxWheels); ++i) {
        eng::MenuItemToggle* wheel = boxWheel(wheels, kBoxWheels[i].tag);
        if (!wheel) return;
        setting[i] = wheel->getSelectedIndex();
    }
    const bool doll = setting == kDollSetting;
    if (!doll && setting != kScissorsSetting) return;

    CommonFunction::myEffectPlayWithFile("SE_Unlock.mp3");
    // The wheels stay on screen until the rebuild half a second later. Disabled, they cannot be
    // turned off the answer or trigger a second opening meanwhile.
    for (const BoxWheel& wheel : kBoxWheels) boxWheel(wheels, wheel.tag)->setEnabled(false);
    const int opened = doll ? kEventBoxOpenedForDoll : kEventBoxOpenedForScissors;
    // Set and saved before the rebuild, which reads the bit. It also changes what the books say:
    // the doll's bit selects their second conversation.
    if (!hasEvent(opened)) {
        setEvent(opened);
        saveStage();
    }
    runInView(kBoxRebuildDelay, [this] { scheduleAddPickUpBox(); });
}

void Stage2Layer::takeFromBox(eng::Node* sender)
{
    ModalLayer* closeUp = getSubScene();
    for (const BoxContent& content : kBoxContents) {
        if (content.tag != sender->getTag()) continue;
        // Area and picture go before the item is given, so the same thing cannot be taken twice
        // from this close-up.
        setVisibleMenuItem(closeUp, kSceneMenuTag, content.tag, false);
        setVisibleSprite(closeUp, content.picture, false);
        getItem(content.item);
    }
}

void Stage2Layer::tapPhoto(eng::Node*)
{
    // The secret event works only on the real Tuesday.
    startConversation(isPlayedOnItsWeekday() ? 201 : 2210);
}

void Stage2Layer::closeCloseUp(eng::Node*)
{
    tapPickUpClose(nullptr);
}

// ---- the story

void Stage2Layer::prologue()
{
    setLightStatus(0, 0);
    CommonFunction::myBackgroundMusicPlayWithFile(kTuesdayMusic, true);
    startConversation(10000);
}

// Both ways through the prologue end here, played or skipped. Conversation 101 follows, and its
// end switches the touches on.
void Stage2Layer::gameStart()
{
    DayStage::gameStart();
    startConversation(101);
}

void Stage2Layer::skipPrologue()
{
    if (eng::Node* blackout = getBlackOutLayer()) {
        blackout->stopAllActions();
        // The black is opaque from 1.5 to 1.75 seconds and gone at 2.25. The chapter layer is
        // removed at 1.625, in the middle of the opaque time, so its going is not seen; gameStart
        // waits until 3 seconds. Changing one of these times means checking the others.
        blackout->runAction(
            eng::Sequence::create({eng::Show::create(), eng::FadeTo::create(1.5f, 255), eng::DelayTime::create(0.25f),
                                   eng::FadeOut::create(0.5f), eng::Hide::create()}));
    }
    fadeOutEngine(0.25f);
    if (eng::Node* chapter = getChapterLayer())
        chapter->runAction(eng::Sequence::create({eng::DelayTime::create(1.625f), eng::RemoveSelf::create()}));
    removeStillImageEx(1.5f, 1.5f);
    setLightStatus(0, 0);
    scheduleOnce(
        "Stage2Layer::gameStart", [this](float) { gameStart(); }, 3.0f);
}

void Stage2Layer::gameResume()
{
    // A continued day skips the prologue and the opening talk: the music starts again, the black
    // lifts and scene 4 is entered directly.
    DayStage::gameResume();
    CommonFunction::myBackgroundMusicPlayWithFile(kTuesdayMusic, true);
    if (eng::Node* blackout = getBlackOutLayer()) {
        blackout->runAction(eng::Sequence::create(
            {eng::Show::create(), eng::DelayTime::create(0.125f), eng::FadeOut::create(0.25f), eng::Hide::create()}));
    }
    // Every picture and hot spot follows the restored flags from here.
    moveScene(kSceneIndex4, false);
    setLightStatus(0, 0);
}

// Null when picture n is not on screen, which lets removeStoryForEpilogue be called for numbers
// that were never shown.
eng::Node* Stage2Layer::getStorySprite(int n) const
{
    return getChildByTag(kStoryTagBase - n);
}

void Stage2Layer::createStoryForEpilogue(eng::Ref* number)
{
    auto* n = dynamic_cast<eng::Integer*>(number);
    if (!n) return;
    eng::Sprite* picture = eng::Sprite::create(eng::formatString("stage/story_back_%d.png", n->getValue()));
    if (!picture) return;
    const eng::Size window = eng::Director::instance().getWinSize();
    // Anchored at its top centre, so the picture hangs from the upper edge of the window whatever
    // its height.
    picture->setAnchorPoint({0.5f, 1.0f});
    picture->setPosition(window.width / 2, window.height);
    // The value is both drawing order and tag, and it falls as n grows: picture 2 lies under
    // picture 1. A new picture therefore shows only once the one before it is removed, which
    // curtainStory does in the same change.
    const int tag = kStoryTagBase - n->getValue();
    addChild(picture, tag, tag);
}

void Stage2Layer::removeStoryForEpilogue(eng::Ref* number)
{
    auto* n = dynamic_cast<eng::Integer*>(number);
    if (!n) return;
    if (eng::Node* picture = getStorySprite(n->getValue())) picture->removeFromParentAndCleanup(true);
}

// Covers the screen with black, swaps story pictures behind it and uncovers it again. `shown` is
// the picture to add, 0 for none; `removed` lists those to take away; `fadeIn` is the time to full
// black. With `fromClear` the black is first reset to hidden and fully transparent. Without a
// blackout layer nothing is swapped at all.
void Stage2Layer::curtainStory(int shown, std::initializer_list<int> removed, float fadeIn, bool fromClear)
{
    eng::Node* blackout = getBlackOutLayer();
    if (!blackout) return;
    // The pictures change while the black is opaque.
    std::vector<eng::FiniteTimeAction*> change{eng::DelayTime::create(0.25f)};
    if (shown)
        change.push_back(
            eng::CallFuncO::create(this, &Stage2Layer::createStoryForEpilogue, eng::Integer::create(shown)));
    for (int n : removed)
        change.push_back(eng::CallFuncO::create(this, &Stage2Layer::removeStoryForEpilogue, eng::Integer::create(n)));

    // The changes and the 0.25 second delay run together in the Spawn, so the pictures are swapped
    // at the start of the opaque time and the delay holds the black over them.
    std::vector<eng::FiniteTimeAction*> steps;
    if (fromClear) steps.insert(steps.end(), {eng::Hide::create(), eng::FadeTo::create(0, 0)});
    steps.insert(steps.end(), {eng::Show::create(), eng::FadeIn::create(fadeIn), eng::Spawn::create(change),
                               eng::FadeOut::create(0.5f), eng::Hide::create()});
    blackout->runAction(eng::Sequence::create(steps));
}

// ---- items

bool Stage2Layer::isBook(int item)
{
    return bookOf(item) != nullptr;
}

void Stage2Layer::closedItem(const ItemInfo* item)
{
    // Items without a bit give 0 or less and are left alone. The bit is set before anything else
    // happens, so a second closing of the same item returns here and neither ending can start
    // twice.
    const int itemBit = getBelongingBit(item);
    if (itemBit <= 0 || isBitSet(itemFlag_, itemBit)) return;
    setItemFlagBit(itemBit);

    // The first closing of an item's frame: a book has been read (or put
    // down unread) and leaves; the box's things end the day.
    const int index = item->getIndex();
    if (isBook(index)) {
        useItem(index, false);
    } else if (index == kDoll) {
        useItem(kDoll, false);
        startConversation(kStoryFirst);
    } else if (index == kScissors) {
        useItem(kScissors, false);
        badClear();
    }
}

// Makes a book speak, but only before its bit is set, that is before its frame has been closed for
// the first time. Item 6 starts 5060, or 5061 once the box has been opened with the doll's
// setting.
void Stage2Layer::tapItem(const ItemInfo* item)
{
    ItemLayer* items = itemLayer();
    if (!item || !items) return;
    const Book* book = bookOf(item->getIndex());
    if (!book || isBitSet(itemFlag_, getBelongingBit(item))) return;
    // The book was opened and is shown closed again: it has been read.
    if (!items->isSurface()) return;
    // The number is read before closeItem, and what follows uses only the constant table, not the
    // item.
    const int index = item->getIndex();
    closeItem(index);
    startConversation(book->conversation + (hasEvent(kEventBoxOpenedForDoll) ? 1 : 0));
}

void Stage2Layer::removedItem(const ItemInfo* item)
{
    // A book keeps its bit when it leaves after its reading: read once, it
    // says nothing more and stays when it is picked up again.
    if (item && isBook(item->getIndex())) return;
    DayStage::removedItem(item);
}

// ---- conversations

void Stage2Layer::endConversation(int id)
{
    // Takes 6002 to 6005, which differ only in their number. The end of 6002 gives step 2, the end
    // of 6005 step 5; 6001, 6006 and 6007 have rows of their own and go to the base with the rest.
    if (id > kStoryFirst && id < kStoryLast - 1) {
        endStoryStep(id - kStoryFirst + 1);
        return;
    }
    DayStageOf::endConversation(id);
}

void Stage2Layer::skipConversation(int id)
{
    // Only the story has something to do on a skip. Whatever step it had reached, all five
    // pictures are listed, as removing one that isn't there does nothing. The curtain takes 1.25
    // seconds, so it has finished when the epilogue starts at 1.5.
    if (id < kStoryFirst || id > kStoryLast) return;
    // The story skipped: every picture goes under the black, the day ends.
    curtainStory(0, {1, 2, 3, 4, 5}, 0.5f, false);
    runAction(FadeOutBgmAction::create(1.0f));
    scheduleOnce(
        "Stage2Layer::epilogue", [this](float) { epilogue(); }, 1.5f);
}

void Stage2Layer::endOpeningTalk()
{
    setSceneTouchEnable(true);
}

void Stage2Layer::endSecretEvent()
{
    // The bit is set before saving so that the saved stage already knows the event was seen.
    clearSecretEvent_ = true;
    setEvent(kEventSecretSeen);
    saveStage();
}

void Stage2Layer::endStoryStart()
{
    runAction(eng::Sequence::create(
        {eng::DelayTime::create(0.75f),
         eng::Spawn::create({FadeInBgmAction::create(1.5f), PlayBgmAction::create(kStoryMusic, true)})}));
    curtainStory(1, {}, 0.5f, true);
    startConversation(kStoryFirst + 1, kStoryStepDelay);
}

// Shows picture k, removes k - 1 and starts conversation 6001 + k. Step 2 swaps picture 1 for 2
// and leads to 6003; step 5 leads to 6006, whose end is endStoryLast.
void Stage2Layer::endStoryStep(int k)
{
    curtainStory(k, {k - 1}, 0.5f, false);
    startConversation(kStoryFirst + k, kStoryStepDelay);
}

void Stage2Layer::endStoryLast()
{
    runAction(eng::Sequence::create(
        {FadeOutBgmAction::create(1.5f), eng::DelayTime::create(0.5f), PlayBgmAction::create(kTuesdayMusic, true)}));
    // Puts no new picture up and fades in more slowly, over 1.5 seconds. The chapter layer below
    // is removed after the same 1.5 seconds, when the black has just closed.
    curtainStory(0, {kStoryPictures}, 1.5f, true);
    // Gone already after the opening; a continued day never had it.
    if (eng::Node* chapter = getChapterLayer())
        chapter->runAction(eng::Sequence::create({eng::DelayTime::create(1.5f), eng::RemoveSelf::create()}));
    tapPickUpClose(nullptr);
    startConversation(kStoryLast, kStoryStepDelay);
}

void Stage2Layer::endStory()
{
    epilogue();
}

// First link of the played prologue. Each conversation's end starts the next after a pause that
// leaves time for the picture change: 10000, 10001, 10002, 10003, then gameStart.
void Stage2Layer::endPrologueRide()
{
    showStillWithEngine();
    startConversation(10001, 1.5f);
}

void Stage2Layer::endPrologueEngine()
{
    coverStillAndEngine();
    startConversation(10002, 2.0f);
}

void Stage2Layer::endPrologueParcel()
{
    if (eng::Node* blackout = getBlackOutLayer())
        blackout->runAction(
            eng::Sequence::create({eng::Show::create(), eng::FadeIn::create(0.5f), eng::DelayTime::create(0.25f),
                                   eng::FadeOut::create(0.5f), eng::Hide::create()}));
    // The delay equals the black's fade-in of 0.5 seconds, so the chapter layer disappears under
    // full black.
    if (eng::Node* chapter = getChapterLayer())
        chapter->runAction(eng::Sequence::create({eng::DelayTime::create(0.5f), eng::RemoveSelf::create()}));
    startConversation(10003, 1.5f);
}

void Stage2Layer::endPrologueBooks()
{
    setLightStatus(0, 0);
    scheduleOnce(
        "Stage2Layer::gameStart", [this](float) { gameStart(); }, 1.25f);
}

// The one place where the tables meet the base. New rows in an existing table are picked up
// without a change here; the scissors' bad ending takes its sound from badEndingEffect.
const day_tables::DayDescription<Stage2Layer> Stage2Layer::kDescription{
    .day = kTuesday, .itemSheet = "main_gameimage_item_tuesday.plist", .menuTag = kTuesdayMenuTag,
    .belongingBits = kBelongingBits, .scenes = kScenes, .closeUps = kCloseUps, .hotSpots = kHotSpots,
    .conversationEnds = kConversationEnds, .badEndingEffect = "SE_Sheet.mp3"};
