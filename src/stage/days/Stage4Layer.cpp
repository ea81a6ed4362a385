/*
 * Plays Thursday from constant tables and from handlers for the cases a row can't express. A
 * tapped hot spot starts a conversation, opens a close-up or calls a handler, which may hand out
 * an item or begin a timed scene. Progress is mostly recorded when a conversation ends: its end
 * function sets an event bit and saves, and the close-up rows test those bits to decide what is
 * shown. The shoe puzzle runs beside this through touchBegan, touchMove and touchEnd, and joins it
 * again at conversation 4031. Longer scenes are chains in which each end function starts the next
 * conversation with a delay matched to the fades, with touches switched off until the chain is
 * over.
 */
#include "stage/days/Stage4Layer.h"

#include "common/CommonFunction.h"
#include "common/SoundActions.h"
#include "engine/actions/Basic.h"
#include "engine/actions/Composite.h"
#include "engine/director/Director.h"
#include "engine/objects/Number.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "item/ItemInfo.h"
#include "item/ItemLayer.h"

using namespace layout;

using namespace day_tables;

namespace {

// ---- Thursday's layout: its own rows and its pictures for base hot spots

constexpr int kFrameClosed = bit(Stage4Layer::kEventFrameClosed);
// Rows take these masks in their set and clear conditions, while setEvent and hasEvent take the
// plain bit number from the enum; the two forms are not interchangeable.
constexpr int kKeyClosed = bit(Stage4Layer::kEventKeyClosed);
constexpr int kPhotoClosed = bit(Stage4Layer::kEventPhotoClosed);
constexpr int kShoesSorted = bit(Stage4Layer::kEventShoesSorted);
constexpr int kCoverOpened = bit(Stage4Layer::kEventCoverOpened);
constexpr int kSafeOpened = bit(Stage4Layer::kEventSafeOpened);

// A plain sprite, switched with setVisibleSprite; the cover and the photo's light are menu items
// and go through setVisibleMenuItem.
constexpr int kSortedShoesSprite = 135;
constexpr int kCoverTag = 105;
constexpr int kPhotoLightTag = 107;
constexpr int kFigureSprite = 2025;
// The envelope consists of two nodes, this picture and the menu item 120 that takes the tap, so
// both must be shown and hidden together.
constexpr int kEnvelopeSprite = 143;
constexpr int kEnvelopeTag = 120;
constexpr int kLidTag = 118;
constexpr int kSlidingDoorTag = 125;
// Menu items that openSlidingDoor reveals. Through them the player reaches the stain (119), the
// safe's close-up (121) and conversation 4270 (123); 124 has no row in kHotSpots.
constexpr int kDoorUncovers[] = {124, 121, 119, 123};

// Close-up 25: the figure outside the peephole; whether it shows is the
// weekday's matter (createPickUpLayer).
constexpr DayRow kCloseUp25[] = {
    {.row = {.tag = kFigureSprite, .kind = S, .picture = {9, 2, 1}, .at = C(0, -206), .shown = false}},
};
// Close-up 28: the opened safe and what lies in it.
constexpr DayRow kCloseUp28[] = {
    {.row = {.tag = 127, .kind = I, .picture = {10, 10, 1}, .at = L(118, -218)},
     .shownWhile = {.set = kSafeOpened, .clear = kFrameClosed}},
    {.row = {.tag = 126, .kind = I, .picture = {10, 10, 2}, .at = L(233, -225)},
     .shownWhile = {.set = kSafeOpened, .clear = kKeyClosed}},
};
// The opened safe changes its picture but keeps tag 122, so it can still be tapped; tapSafe
// ignores such taps.
constexpr PictureChange kCloseUp28Changes[] = {
    {.itemTag = 122, .picture = {10, 6, 2}, .when = {.set = kSafeOpened}},
};

// Close-up 24: the cover gone once opened; the sorted shoes, and the
// photo's light until the photo's frame was closed.
constexpr ShownChange kCloseUp24Shown[] = {
    {.tag = kCoverTag, .item = true, .shown = false, .when = {.set = kCoverOpened}},
    {.tag = kSortedShoesSprite, .shown = true, .when = {.set = kShoesSorted}},
    {.tag = kPhotoLightTag, .item = true, .shown = true, .when = {.set = kShoesSorted, .clear = kPhotoClosed}},
};

// Lists the close-ups that Thursday alters. 23, 26, 27 and 29 are opened from here too but need no
// changes of their own.
constexpr DayView kCloseUps[] = {
    {.index = 24, .shownChanges = kCloseUp24Shown},
    {.index = 25, .rows = kCloseUp25},
    {.index = 28, .rows = kCloseUp28, .changes = kCloseUp28Changes},
};

// ---- items: the bit in itemFlag_ that marks each as obtained

constexpr BelongingBit kBelongingBits[] = {{17, 1}, {18, 2}, {19, 3}, {20, 4}, {21, 5}};

// Item numbers, not bits: item 20, for instance, is marked by bit 4 of itemFlag_. The bits start
// at 1 because closedItem takes 0 or less to mean an item that is not Thursday's.
constexpr int kEnvelope = 17;
constexpr int kLetter = 18;
constexpr int kFrame = 19;
constexpr int kKey = 20;
constexpr int kPhoto = 21;
constexpr int kFound = 34;      // items 19 and 21 when picked up
// Item 19 moves from 34 to 35 in tapItem, when it is tapped with the photo selected; status 35 is
// what leads to conversation 6001 and the ending.
constexpr int kWithPhoto = 35;  // item 19 with the photo in it

// The conversation of an item's first closing; its end sets the event bit
// and saves.
constexpr FirstClosing kFirstClosings[] = {
    {kEnvelope, 5170, Stage4Layer::kEventEnvelopeClosed}, {kLetter, 5180, Stage4Layer::kEventLetterClosed},
    {kFrame, 5190, Stage4Layer::kEventFrameClosed},       {kKey, 5200, Stage4Layer::kEventKeyClosed},
    {kPhoto, 5210, Stage4Layer::kEventPhotoClosed},
};

// ---- the tablet (never opened on Thursday; filled all the same)

constexpr int kTabletKeys[] = {1,  2,  5,  6,  7,  10, 11, 12, 13, 14, 16, 20,
                               21, 26, 27, 29, 40, 41, 42, 46, 50, 51, 52, 111};


constexpr int kShoeCloseUp = 24;
constexpr int kPeepholeCloseUp = 25;
constexpr int kSafeCloseUp = 28;
constexpr int kDialCloseUp = 29;
constexpr DialLockRow kDialLocks[] = {{kDialCloseUp, &dial_locks::kThursdayBox}};

// Plays from the end of the prologue until the ending; the dark track plays before and after it.
constexpr const char* kApartmentMusic = "BGM_Apartment.mp3";
constexpr const char* kDarkMusic = "BGM_Stage5.mp3";

// Asked for at each call and not kept, so that a rack or a slide is measured by the window as it
// is at that time.
eng::Size windowSize()
{
    return eng::Director::instance().getWinSize();
}

eng::CallFunc* call(const std::function<void()>& function)
{
    return eng::CallFunc::create(function);
}

}  // namespace

// ---- the hot-spot table

const Stage4Layer::HotSpotRow Stage4Layer::kHotSpots[] = {
    {.tag = 94, .conversation = 4010},
    {.tag = 95, .handler = &Stage4Layer::tapPeephole},
    {.tag = 97, .closeUp = 23},
    {.tag = 98, .closeUp = kShoeCloseUp},
    {.tag = 99, .conversation = 4020},
    {.tag = 102, .conversation = 4021},
    {.tag = 100, .conversation = 4022},
    {.tag = 103, .conversation = 4023},
    {.tag = 101, .conversation = 4024},
    {.tag = 104, .conversation = 4025},
    {.tag = kCoverTag, .handler = &Stage4Layer::tapCover},
    {.tag = kPhotoLightTag, .handler = &Stage4Layer::takePhoto},
    {.tag = 114, .conversation = 4260},
    {.tag = 115, .closeUp = 27},
    {.tag = 116, .conversation = 4250},
    {.tag = 117, .closeUp = 26},
    {.tag = kLidTag, .handler = &Stage4Layer::openLid},
    {.tag = 119, .handler = &Stage4Layer::tapStain},
    {.tag = kEnvelopeTag, .handler = &Stage4Layer::takeEnvelope},
    {.tag = 121, .closeUp = kSafeCloseUp},
    {.tag = 122, .handler = &Stage4Layer::tapSafe},
    {.tag = 123, .conversation = 4270},
    {.tag = kSlidingDoorTag, .handler = &Stage4Layer::openSlidingDoor},
    {.tag = 126, .handler = &Stage4Layer::takeKey},
    {.tag = 127, .handler = &Stage4Layer::takeFrame},
    {.tag = kDialOKTag, .handler = &Stage4Layer::tapDialOKButton},
};

// ---- the conversation-end table (besides the first closings; every other
// conversation ends quietly)

const Stage4Layer::ConversationEndRow Stage4Layer::kConversationEnds[] = {
    {201, &Stage4Layer::endSecretFirstLook},
    {202, &Stage4Layer::endSecretSecondLook},
    {203, &Stage4Layer::endSecretThirdLook},
    {204, &Stage4Layer::endSecretEvent},
    {4031, &Stage4Layer::endShoesSorted},
    {5202, &Stage4Layer::endCoverOpened},
    {6001, &Stage4Layer::endEndingDark},
    {6002, &Stage4Layer::endEndingMusic},
    {6003, &Stage4Layer::endEndingStill},
    {6004, &Stage4Layer::endEnding},
    {10000, &Stage4Layer::endPrologueStill},
    {10001, &Stage4Layer::endPrologueChapter},
    {10002, &Stage4Layer::endPrologueArrival},
    {10003, &Stage4Layer::endPrologueLookAround},
    {10004, &Stage4Layer::endPrologueLastWord},
    {30000, &Stage4Layer::liftBadEndingBlack},
    {30001, &Stage4Layer::endBadEnding},
};

// ---- construction

bool Stage4Layer::init(bool continued)
{
    if (!DayStage::init(continued)) return false;
    // Every start of the stage counts the stain taps from zero, also a continued one.
    tapCount_ = 0;

    fillIntegers(tabletAnswer_.get(), {6, 12, 5, 29, 52, 1});
    fillIntegers(tabletBadEndingAnswer_.get(), {0});
    for (int key : kTabletKeys) tabletKeys_->addObject(eng::Integer::create(key));

    finishDayInit(continued, kThursday);
    return true;
}

// ---- close-ups

void Stage4Layer::finishCloseUp(int index, ModalLayer* closeUp)
{
    // The row leaves the figure hidden, and this shows it on the real weekday. It applies to each
    // opening of close-up 25, which is why reopenPeephole has to hide the figure again afterwards.
    if (index == kPeepholeCloseUp) setVisibleSprite(closeUp, kFigureSprite, isPlayedOnItsWeekday());
    if (index == kShoeCloseUp) {
        // The only close-up whose drags reach the stage.
        closeUp->setTouchReceiver(this);
        // Dragged positions are not saved, so in a newly built close-up the shoes would lie in
        // their starting places even though the puzzle is solved. Each place's own shoe is put on
        // its point; a shoe that isn't found is skipped.
        if (isRackSorted()) {
            const ShoeRack rack = shoeRack();
            for (int place = 0; place < ShoeRack::kPlaces; ++place)
                if (eng::Node* sorted = closeUp->getChildByTag(ShoeRack::solutionShoe(place)))
                    sorted->setPosition(rack.point(place));
        }
    }
}

// ---- hot spots

void Stage4Layer::tapPeephole(eng::Node*)
{
    addPickUpLayer(kPeepholeCloseUp);
    // On other weekdays the peephole has just one line. The seen bit is not asked, so on a real
    // Thursday the event runs again at a later tap.
    if (!isPlayedOnItsWeekday()) {
        startConversation(4011);
        return;
    }
    // Touches stay off through conversations 201 to 204; endSecretEvent turns them on again. The
    // sound comes at 0.5 s and the first line at 1.5 s.
    setSceneTouchEnable(false);
    playSEWithDelay("SE_Horror2.mp3", 0.5f);
    startConversation(201, 1.5f);
}

void Stage4Layer::tapCover(eng::Node* sender)
{
    // The selected key is tested first, then whether the cover is already open; what remains is
    // the locked cover, which answers with 4030. When the key is used, the slide runs from 0.25 to
    // 0.5 s and 5202 follows at 1 s. A shift by the full window width takes the cover out of view
    // wherever it was.
    if (isSelected(kKey)) {
        CommonFunction::myEffectPlayWithFile("SE_Key.mp3");
        playSEWithDelay("SE_Door.mp3", false, 1.0f, 1.0f, 2.0f, 0.25f);
        // The cover slides out of view to the left.
        sender->runAction(eng::Sequence::create(
            {eng::DelayTime::create(0.25f), eng::MoveBy::create(0.25f, {-windowSize().width, 0})}));
        useItem(kKey, false);
        // Set at once but saved only in endCoverOpened, which also gives the touches back.
        setEvent(kEventCoverOpened);
        setSceneTouchEnable(false);
        startConversation(5202, 1.0f);
    } else if (hasEvent(kEventCoverOpened)) {
        sender->setVisible(false);
    } else {
        startConversation(4030);
    }
}

void Stage4Layer::takePhoto(eng::Node* sender)
{
    // Hidden by hand, because the row's condition changes only when conversation 5210 has ended
    // and set the photo's bit.
    sender->setVisible(false);
    eng::RefPtr<ItemInfo> photo(ItemInfo::create(kPhoto, kFound));
    getItem(photo.get());
}

void Stage4Layer::openLid(eng::Node*)
{
    ModalLayer* closeUp = getSubScene();
    setNodeMenuItemFrameName(closeUp, kSceneMenuTag, kLidTag, getFileName(10, 1, 2));
    // The envelope counts as present until conversation 5170 has ended, not merely until it was
    // picked up. Afterwards the lid opens on an empty box.
    const bool envelopeThere = !hasEvent(kEventEnvelopeClosed);
    setVisibleMenuItem(closeUp, kSceneMenuTag, kEnvelopeTag, envelopeThere);
    setVisibleSprite(closeUp, kEnvelopeSprite, envelopeThere);
}

void Stage4Layer::tapStain(eng::Node*)
{
    // Counted before the comparison: taps 1 to 4 give 4220, taps 5 to 8 give 4221, the ninth gives
    // 4222 and the tenth calls badClear.
    ++tapCount_;
    if (tapCount_ < 5)
        startConversation(4220);
    else if (tapCount_ < 9)
        startConversation(4221);
    else if (tapCount_ < kBadEndingTap)
        startConversation(4222);
    else
        badClear();
}

void Stage4Layer::takeEnvelope(eng::Node* sender)
{
    sender->setVisible(false);
    setVisibleSprite(getSubScene(), kEnvelopeSprite, false);
    getItem(kEnvelope);
}

void Stage4Layer::tapSafe(eng::Node*)
{
    // Once the safe is open the dial must not come up again; the key and the frame have hot spots
    // of their own.
    if (hasEvent(kEventSafeOpened)) return;
    addPickUpLayer(kDialCloseUp);
    startConversation(4240);
}

void Stage4Layer::openSlidingDoor(eng::Node*)
{
    // No event bit records the open door; only the menu items of the current close-up change.
    CommonFunction::myEffectPlayWithFile("SE_Door.mp3", false, 1.0f, 1.0f, 3.0f);
    ModalLayer* closeUp = getSubScene();
    setVisibleMenuItem(closeUp, kSceneMenuTag, kSlidingDoorTag, false);
    for (int tag : kDoorUncovers) setVisibleMenuItem(closeUp, kSceneMenuTag, tag, true);
}

void Stage4Layer::takeKey(eng::Node* sender)
{
    sender->setVisible(false);
    getItem(kKey);
}

void Stage4Layer::takeFrame(eng::Node* sender)
{
    sender->setVisible(false);
    // Created with an explicit status, unlike the key, because tapItem and closedItem tell the
    // empty frame (34) from the one with the photo (35) by it.
    eng::RefPtr<ItemInfo> frame(ItemInfo::create(kFrame, kFound));
    getItem(frame.get());
}

void Stage4Layer::tapDialOKButton(eng::Node*)
{
    // The dial goes away first, whatever was entered; the number is compared afterwards, and both
    // a wrong and a first right answer bring the safe's close-up back.
    tapPickUpClose(nullptr);
    if (getDialInputNumber() != getDialAnswer()) {
        addPickUpLayer(kSafeCloseUp);
        startConversation(4242);
        return;
    }
    if (hasEvent(kEventSafeOpened)) return;
    CommonFunction::myEffectPlayWithFile("SE_Unlock.mp3");
    // Must come before the close-up is added: the rows of close-up 28 test this bit to show the
    // key, the frame and the opened picture.
    setEvent(kEventSafeOpened);
    addPickUpLayer(kSafeCloseUp);
    startConversation(4241);
}

// ---- the shoes

ShoeRack Stage4Layer::shoeRack()
{
    return ShoeRack(windowSize(), CommonFunction::isIPad());
}

eng::Node* Stage4Layer::shoe(int tag) const
{
    // Gives null without a close-up, for tag 0 (no shoe being dragged) and for a shoe that isn't
    // there, so callers test the result before using it.
    ModalLayer* closeUp = getSubScene();
    return closeUp && tag ? closeUp->getChildByTag(tag) : nullptr;
}

void Stage4Layer::touchBegan(eng::Point location)
{
    // A drag that never ended (its close-up went away under the finger)
    // must not carry over into this touch.
    dragging_ = false;
    dragTag_ = 0;
    if (!getSubScene()) return;
    // The first shoe in the order of kShoeTags whose pick-up area holds the finger is taken, so
    // where areas overlap a touch still moves one shoe.
    for (int tag : ShoeRack::kShoeTags) {
        eng::Node* candidate = shoe(tag);
        if (!candidate || !ShoeRack::pickUpArea(candidate->boundingBox()).containsPoint(location)) continue;
        if (hasEvent(kEventShoesSorted)) {
            startConversation(4032);
            return;
        }
        // Sorted, its line on the way: nothing to drag, nothing to say.
        if (rackSorted_) return;
        dragging_ = true;
        dragTag_ = tag;
        // Kept for three uses: a drop outside the places, a cancelled touch, and the shoe that has
        // to make room in a swap.
        dragStartPosition_ = candidate->getPosition();
        return;
    }
}

void Stage4Layer::touchMove(eng::Point location)
{
    if (!dragging_ || !getSubScene()) return;
    // The shoe's position becomes the finger's, without an offset. touchEnd receives no location,
    // so the position set here is also the point of the drop.
    if (eng::Node* dragged = shoe(dragTag_)) dragged->setPosition(location);
}

void Stage4Layer::touchEnd()
{
    if (!dragging_ || !getSubScene()) return;
    if (eng::Node* dragged = shoe(dragTag_)) {
        const ShoeRack rack = shoeRack();
        bool dropped = false;
        // Suppose shoe A starts on place 1 and is dropped on place 4, where B lies: B moves to A's
        // starting position and A snaps to the point of place 4. The swap keeps two shoes from
        // sharing a place. Dropped on its own place, a shoe just snaps back to the point.
        for (int place = 0; place < ShoeRack::kPlaces; ++place) {
            if (!rack.area(place).containsPoint(dragged->getPosition())) continue;
            // The shoe already there goes to where the dragged one started.
            for (int tag : ShoeRack::kShoeTags) {
                eng::Node* other = shoe(tag);
                if (other && other != dragged && rack.area(place).containsPoint(other->getPosition()))
                    other->setPosition(dragStartPosition_);
            }
            dragged->setPosition(rack.point(place));
            dropped = true;
        }
        if (dropped)
            checkSortShoes();
        else
            dragged->setPosition(dragStartPosition_);
    }
    dragging_ = false;
    dragTag_ = 0;
}

void Stage4Layer::touchCancel()
{
    // Unlike touchEnd, this tries no place and does not check the puzzle. The drag state is
    // cleared below even when the close-up has gone.
    if (dragging_ && getSubScene())
        if (eng::Node* dragged = shoe(dragTag_)) dragged->setPosition(dragStartPosition_);
    dragging_ = false;
    dragTag_ = 0;
}

bool Stage4Layer::isRackSorted() const
{
    return rackSorted_ || hasEvent(kEventShoesSorted);
}

void Stage4Layer::checkSortShoes()
{
    ModalLayer* closeUp = getSubScene();
    if (!closeUp || isRackSorted()) return;
    const ShoeRack rack = shoeRack();
    // The first shoe outside its own place ends the check, so what follows runs only for a
    // complete solution.
    for (int place = 0; place < ShoeRack::kPlaces; ++place) {
        // A missing shoe counts as in place.
        eng::Node* sorted = shoe(ShoeRack::solutionShoe(place));
        if (sorted && !rack.area(place).containsPoint(sorted->getPosition())) return;
    }
    // Set before the line starts: during the half second until 4031 begins, the event bit is still
    // clear, and this flag alone keeps touchBegan from starting another drag.
    rackSorted_ = true;
    CommonFunction::myEffectPlayWithFile("SE_Tsumiki.mp3");
    // The close-up is already built and its rows wait for the bit that 4031 sets at its end, so
    // the light and the sorted shoes are switched on directly.
    setVisibleMenuItem(closeUp, kSceneMenuTag, kPhotoLightTag, true);
    setVisibleSprite(closeUp, kSortedShoesSprite, true);
    setSceneTouchEnable(false);
    startConversation(4031, 0.5f);
}

// ---- the black between two looks

void Stage4Layer::blackoutAround(float fade, const std::function<void()>& between)
{
    // With a fade of 0.5 the screen is black at 0.5 s, `between` runs at that moment, the black
    // holds until 0.75 s and is gone at 1.25 s. The Spawn starts the change together with the
    // hold, so the player doesn't see it happen. Without a blackout layer `between` is not run.
    eng::Node* blackout = getBlackOutLayer();
    if (!blackout) return;
    blackout->runAction(eng::Sequence::create(
        {eng::Show::create(), eng::FadeIn::create(fade),
         eng::Spawn::create({eng::DelayTime::create(0.25f), call(between)}), eng::FadeOut::create(fade),
         eng::Hide::create()}));
}

// ---- the story

void Stage4Layer::prologue()
{
    // Starts the chain 10000 to 10004, in which each end function starts the next conversation;
    // the last one schedules gameStart.
    setLightStatus(0, 0);
    CommonFunction::myBackgroundMusicPlayWithFile(kDarkMusic, true);
    startConversation(10000);
}

void Stage4Layer::skipPrologue()
{
    if (eng::Node* blackout = getBlackOutLayer()) {
        // A fade still running from the prologue would compete for the same opacity. FadeTo then
        // starts from the opacity reached, so the screen darkens without a jump.
        blackout->stopAllActions();
        blackout->runAction(eng::Sequence::create({eng::Show::create(), eng::FadeTo::create(1.5f, 255),
                                                   eng::DelayTime::create(0.25f), eng::FadeOut::create(1.5f),
                                                   eng::Hide::create()}));
    }
    // The engine sound is stopped at 1.75 s, after its fade-out, and only then do the apartment
    // music and later the effect volume come up. With the volume raised earlier the engine would
    // be heard again.
    runAction(eng::Sequence::create(
        {FadeOutSeAction::create(1.5f), eng::DelayTime::create(0.25f), call([this] { stopSE_Engine(); }),
         PlayBgmAction::create(kApartmentMusic, true),
         eng::Spawn::create({FadeInBgmAction::create(1.5f),
                             eng::Sequence::create({eng::DelayTime::create(0.5f), FadeInSeAction::create(0)})})}));
    // Removed at 1.625 s, in the middle of the full black that lasts from 1.5 to 1.75 s, so the
    // chapter layer disappears unseen.
    if (eng::Node* chapter = getChapterLayer())
        chapter->runAction(eng::Sequence::create({eng::DelayTime::create(1.625f), eng::RemoveSelf::create()}));
    removeStillImageEx(1.5f, 1.5f);
    setLightStatus(0, 0);
    scheduleOnce(
        "Stage4Layer::gameStart", [this](float) { gameStart(); }, 3.0f);
}

void Stage4Layer::gameResume()
{
    DayStage::gameResume();
    fadeInResumed(kApartmentMusic);
    setLightStatus(0, 0);
}

void Stage4Layer::reopenPeephole()
{
    addPickUpLayer(kPeepholeCloseUp);
    setSceneTouchEnable(false);
    // Has to follow addPickUpLayer, since finishCloseUp shows the figure on the real weekday.
    setVisibleSprite(getSubScene(), kFigureSprite, false);
}

// ---- items

void Stage4Layer::closedItem(const ItemInfo* item)
{
    const int itemBit = getBelongingBit(item);
    if (itemBit <= 0) return;
    const int index = item->getIndex();
    // The item's bit is already set from its second closing on. Then only the frame holding the
    // photo matters: closing it starts the ending.
    if (isBitSet(itemFlag_, itemBit)) {
        if (index == kFrame && item->getStatus() == kWithPhoto) startConversation(6001);
        return;
    }
    // Set at the first closing even if no conversation follows. tapItem asks for this bit, so an
    // item reacts to taps inside its frame only after it has been closed once.
    setItemFlagBit(itemBit);
    // The first closing of an item's frame; the empty frame talks only
    // while it is empty.
    if (index == kFrame && item->getStatus() != kFound) return;
    for (const FirstClosing& closing : kFirstClosings)
        if (closing.item == index) startConversation(closing.conversation);
}

void Stage4Layer::tapItem(const ItemInfo* item)
{
    ItemLayer* items = itemLayer();
    if (!item || !items || !isBitSet(itemFlag_, getBelongingBit(item))) return;
    switch (item->getIndex()) {
    case kEnvelope:
        // The envelope opens: the letter takes its place.
        useItem(kEnvelope, false);
        getItem(kLetter);
        break;
    case kLetter:
        closeItem(kLetter);
        // The letter's comment depends on whether the safe has been opened yet.
        startConversation(hasEvent(kEventSafeOpened) ? 5182 : 5181);
        break;
    case kFrame:
        if (item->getStatus() == kWithPhoto) {
            closeItem(kFrame);
            startConversation(6001);
        } else if (item->getStatus() == kFound) {
            // The key is tried on the frame before the photo; with neither selected the empty
            // frame gets its ordinary line, 5191.
            if (isSelected(kKey)) {
                closeItem(kFrame);
                startConversation(5203);
            } else if (isSelected(kPhoto)) {
                // Changes the status but leaves the item open. The next tap on it, or closing it,
                // starts 6001.
                items->changeItemStatus(kFrame, kWithPhoto);
            } else {
                closeItem(kFrame);
                startConversation(5191);
            }
        }
        break;
    case kKey:
        closeItem(kKey);
        startConversation(5201);
        break;
    default: break;
    }
}

// ---- conversations

void Stage4Layer::endConversation(int id)
{
    // The first closings are looked up before the day's table because they share one action: set
    // the item's event bit and save. For example, 5200 sets kEventKeyClosed, after which the safe
    // no longer shows the key.
    for (const FirstClosing& closing : kFirstClosings) {
        if (closing.conversation != id) continue;
        setEvent(closing.event);
        saveStage();
        return;
    }
    DayStageOf::endConversation(id);
}

void Stage4Layer::skipConversation(int id)
{
    // Skipping any of the four ending conversations leaves out the rest of them; other numbers
    // take the usual way.
    if (id < 6001 || id > 6004) {
        DayStage::skipConversation(id);
        return;
    }
    // Black first, then the day ends as after the last line.
    eng::Node* blackout = getBlackOutLayer();
    if (!blackout) {
        endEnding();
        return;
    }
    // Ends a fade begun by endEndingDark or endEndingStill, which could otherwise lift the black
    // again. endEnding then runs after 2 s, on a black screen.
    blackout->stopAllActions();
    blackout->runAction(eng::Sequence::create({eng::Show::create(), eng::FadeTo::create(1.5f, 255),
                                               eng::DelayTime::create(0.5f), call([this] { endEnding(); })}));
}

void Stage4Layer::endSecretFirstLook()
{
    // The peephole closes at 0.5 s under full black, and 202 starts at 1.5 s, a quarter second
    // after the view has returned.
    blackoutAround(0.5f, [this] { tapPickUpClose(nullptr); });
    setSceneTouchEnable(false);
    startConversation(202, 1.5f);
}

void Stage4Layer::endSecretSecondLook()
{
    blackoutAround(0.5f, [this] { reopenPeephole(); });
    setSceneTouchEnable(false);
    startConversation(203, 1.5f);
}

void Stage4Layer::endSecretThirdLook()
{
    blackoutAround(0.5f, [this] { tapPickUpClose(nullptr); });
    setSceneTouchEnable(false);
    startConversation(204, 2.0f);
}

void Stage4Layer::endSecretEvent()
{
    setSceneTouchEnable(true);
    clearSecretEvent_ = true;
    // Set before saveStage so that the same save includes it.
    setEvent(kEventSecretSeen);
    saveStage();
}

void Stage4Layer::endShoesSorted()
{
    setSceneTouchEnable(true);
    // From here on touchBegan answers a touched shoe with 4032, and the close-up's rows show the
    // solved rack by themselves.
    setEvent(kEventShoesSorted);
    saveStage();
}

void Stage4Layer::endCoverOpened()
{
    // tapCover has already set the cover's bit, so only the save is left to do.
    setSceneTouchEnable(true);
    saveStage();
}

void Stage4Layer::endEndingDark()
{
    // There is no fade-out here: the screen stays black through 6002 and 6003 until endEndingStill
    // lifts it.
    if (eng::Node* blackout = getBlackOutLayer())
        blackout->runAction(
            eng::Sequence::create({eng::Show::create(), eng::FadeIn::create(1.5f), eng::DelayTime::create(0.5f)}));
    setSceneTouchEnable(false);
    startConversation(6002, 2.0f);
}

void Stage4Layer::endEndingMusic()
{
    // The old track is silent at 1.5 s and the dark one starts at 2 s, together with conversation
    // 6003.
    runAction(eng::Sequence::create({FadeOutBgmAction::create(1.5f), eng::DelayTime::create(0.5f),
                                     PlayBgmAction::create(kDarkMusic, true), eng::DelayTime::create(0.5f),
                                     FadeInBgmAction::create(0.5f)}));
    setSceneTouchEnable(false);
    startConversation(6003, 2.0f);
}

void Stage4Layer::endEndingStill()
{
    // The still picture is added at 0.75 s, while the layer is still black, and the fade-out
    // uncovers it by 1.25 s; 6004 starts during that fade.
    if (eng::Node* blackout = getBlackOutLayer())
        blackout->runAction(eng::Sequence::create(
            {eng::DelayTime::create(0.5f), eng::DelayTime::create(0.25f),
             eng::CallFuncO::create(static_cast<StageLayer*>(this), &StageLayer::addStillImageForAction,
                                    eng::Integer::create(kStillNo0)),
             eng::FadeOut::create(0.5f), eng::Hide::create()}));
    swellEngine();
    startConversation(6004, 1.0f);
}

void Stage4Layer::endEnding()
{
    // Reached both after the last line, 6004, and from skipConversation, so the epilogue starts
    // the same way in both cases.
    fadeOutEngine(0.5f);
    epilogue();
}

void Stage4Layer::endPrologueStill()
{
    showStillWithEngine();
    startConversation(10001, 1.5f);
}

void Stage4Layer::endPrologueChapter()
{
    coverStillAndEngine();
    startConversation(10002, 1.5f);
}

void Stage4Layer::endPrologueArrival()
{
    startConversation(10003);
}

void Stage4Layer::endPrologueLookAround()
{
    if (eng::Node* blackout = getBlackOutLayer())
        blackout->runAction(eng::Sequence::create({eng::Show::create(), eng::FadeIn::create(1.5f),
                                                   eng::DelayTime::create(0.25f), eng::FadeOut::create(1.5f),
                                                   eng::Hide::create()}));
    // The music starts at 1.75 s, as the black begins to lift, and the effects half a second
    // later. The black is gone at 3.25 s, shortly after 10004 has started.
    runAction(eng::Sequence::create(
        {eng::DelayTime::create(1.75f), PlayBgmAction::create(kApartmentMusic, true),
         eng::Spawn::create({FadeInBgmAction::create(1.5f),
                             eng::Sequence::create({eng::DelayTime::create(0.5f), FadeInSeAction::create(0)})})}));
    if (eng::Node* chapter = getChapterLayer())
        chapter->runAction(eng::Sequence::create({eng::DelayTime::create(1.5f), eng::RemoveSelf::create()}));
    startConversation(10004, 3.0f);
}

void Stage4Layer::endPrologueLastWord()
{
    setLightStatus(0, 0);
    scheduleOnce(
        "Stage4Layer::gameStart", [this](float) { gameStart(); }, 1.25f);
}

// Has to stand after the tables: the header declares kHotSpots and kConversationEnds without a
// length, and only their definitions above supply it.
const day_tables::DayDescription<Stage4Layer> Stage4Layer::kDescription{
    .day = kThursday, .itemSheet = "main_gameimage_item_thursday.plist", .menuTag = kThursdayMenuTag,
    .belongingBits = kBelongingBits, .closeUps = kCloseUps, .dialLocks = kDialLocks, .hotSpots = kHotSpots,
    .conversationEnds = kConversationEnds};
