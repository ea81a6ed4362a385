// Stage4Layer: Thursday, the apartment. Two views (scenes 8 and 9) and
// close-ups 23 to 29, all built by the base from the shared layouts. The
// player opens a box lid and a sliding door, sets the safe's four-wheel
// lock, unlocks the shoe rack's cover with the key from the safe, sorts six
// shoes into their places by dragging them (the one drag puzzle of the
// game, geometry in ShoeRack) and puts the photo found there into the
// frame from the safe to end the day. Ten taps on the stain (area 119) end
// it badly; the door's peephole shows the secret event on a real Thursday.
//
// What Thursday adds is data: its rows, picture changes, hot-spot rows,
// item bits and conversation ends (Stage4Layer.cpp, at the top), run by
// DayStage; the drags come from close-up 24's overlay, to which the stage
// attaches itself. The event bits below are saved with the stage; the tap
// count and the shoes' places are not.
//
// May depend on: stage/ (base, layouts, dial panels, the host), item/,
// conversation/, common/, the engine.
#pragma once

#include <functional>
#include <span>

#include "stage/days/DayStage.h"
#include "stage/days/ShoeRack.h"

class Stage4Layer : public DayStageOf<Stage4Layer, DialLockStageLayer> {
public:
    // Bits of eventFlag_: what has happened in the apartment.
    enum _EventFlagBit {
        kEventEnvelopeClosed = 0,  // item 17's frame closed once (conversation 5170)
        kEventLetterClosed = 1,    // item 18's frame closed once (5180)
        kEventFrameClosed = 2,     // item 19's frame closed once while empty (5190)
        kEventKeyClosed = 3,       // item 20's frame closed once (5200)
        kEventPhotoClosed = 4,     // item 21's frame closed once (5210)
        kEventCoverOpened = 5,     // item 20 used on the shoe rack's cover
        kEventShoesSorted = 6,     // the shoes sorted (end of 4031)
        kEventSafeOpened = 8,      // the four-wheel dial opened with its answer
        kEventSecretSeen = 9,      // the secret event seen (end of 204)
    };

    // Thursday's menu beside the base's 2000 (the safe's contents).
    static constexpr int kThursdayMenuTag = 2001;
    // Taps on the stain; the tenth ends the day.
    static constexpr int kBadEndingTap = 10;

    using DayStage::init;
    bool init(bool continued) override;

    // ---- the shoe drags on close-up 24 (window coordinates)
    void touchBegan(eng::Point location) override;
    void touchMove(eng::Point location) override;
    void touchEnd() override;
    // The shoe being dragged goes back to where its drag began.
    void touchCancel() override;
    // With every shoe on its place: the light over the rack and 4031.
    void checkSortShoes();
    // From the last shoe in place on: the rack takes no more drags, also
    // in the half second before 4031 sets its bit.
    bool isRackSorted() const;
    bool isDragging() const { return dragging_; }
    int getDragTag() const { return dragTag_; }

    // ---- the story
    void prologue() override;
    void gameResume() override;
    void skipPrologue() override;

    // ---- items
    void closedItem(const ItemInfo* item) override;
    void tapItem(const ItemInfo* item) override;

    // ---- conversations
    void endConversation(int id) override;
    void skipConversation(int id) override;

    // ---- Thursday's helpers
    static bool getBoolBitGet(int word, _EventFlagBit bit) { return isBitSet(word, bit); }
    void setLightStatus(float duration, float delay) { StageLayer::setLightStatus(kLightStatus0, duration, delay); }
    int getTapCount() const { return tapCount_; }
    // The secret event's second look: close-up 25 again, without the figure.
    void reopenPeephole();

    // What the day is, in rows.
    static const day_tables::DayDescription<Stage4Layer> kDescription;

    const char* getClassName() const override { return "Stage4Layer"; }

private:
    // What the day does to its close-ups besides their rows.
    void finishCloseUp(int index, ModalLayer* closeUp) override;

    using HotSpotRow = day_tables::HotSpotRow<Stage4Layer>;
    using ConversationEndRow = day_tables::ConversationEndRow<Stage4Layer>;
    // Its hot-spot rows in tag order, its conversation ends by number.
    static const HotSpotRow kHotSpots[];
    static const ConversationEndRow kConversationEnds[];

    eng::Node* shoe(int tag) const;
    // The shoe rack in the window of the moment.
    static ShoeRack shoeRack();
    // On the blackout layer: in, then `between` while still black, out.
    void blackoutAround(float fade, const std::function<void()>& between);

    // Hot spots with conditions.
    void tapPeephole(eng::Node* sender);
    void tapCover(eng::Node* sender);
    void takePhoto(eng::Node* sender);
    void openLid(eng::Node* sender);
    void tapStain(eng::Node* sender);
    void takeEnvelope(eng::Node* sender);
    void tapSafe(eng::Node* sender);
    void openSlidingDoor(eng::Node* sender);
    void takeKey(eng::Node* sender);
    void takeFrame(eng::Node* sender);
    void tapDialOKButton(eng::Node* sender);

    // Conversation ends.
    void endSecretFirstLook();
    void endSecretSecondLook();
    void endSecretThirdLook();
    void endSecretEvent();
    void endShoesSorted();
    void endCoverOpened();
    void endEndingDark();
    void endEndingMusic();
    void endEndingStill();
    void endEnding();
    void endPrologueStill();
    void endPrologueChapter();
    void endPrologueArrival();
    void endPrologueLookAround();
    void endPrologueLastWord();

    int tapCount_ = 0;
    bool dragging_ = false;
    bool rackSorted_ = false;  // until 4031's bit says so
    int dragTag_ = 0;
    eng::Point dragStartPosition_{};
};
