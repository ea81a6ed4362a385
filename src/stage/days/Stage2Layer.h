// Stage2Layer: Tuesday, the vehicle. Two facing views (scenes 4 and 5)
// while the engine runs: four picture books to read once each, a parcel in
// close-up 19 that peels in two taps, and in close-up 20 a box with four
// symbol wheels. One setting of the wheels gives the doll (item 9), whose
// first closing tells the illustrated story and clears the day; another
// gives the scissors (item 10) and the bad ending. On a real Tuesday the
// photo in scene 5 is the secret event.
//
// What Tuesday adds is data: the rows of its two scenes, its changes to
// the base close-ups, the hot-spot rows, the item bits and the
// conversation ends (Stage2Layer.cpp, at the top), run by DayStage. The
// event bits below are the day's progress and are saved with the stage.
//
// May depend on: stage/ (base, layouts, the host), item/,
// conversation/, common/, the engine.
#pragma once

#include <span>

#include "stage/days/DayStage.h"

namespace eng {
class MenuItemToggle;
}

class Stage2Layer : public DayStageOf<Stage2Layer, StageLayer> {
public:
    // Bits of eventFlag_: what has happened in the vehicle.
    enum _EventFlagBit {
        kEventParcelOpened = 0,          // the parcel unwrapped and its box opened once (hot spot 61)
        kEventWheelTurned = 1,           // a wheel of the box turned once
        kEventBoxOpenedForDoll = 2,      // the box opened with 2, 3, 0, 5
        kEventBoxOpenedForScissors = 3,  // the box opened with 5, 5, 5, 5
        kEventSecretSeen = 4,            // the secret event seen (201)
    };

    // Tuesday's menu beside the base's 2000: every hot spot of its scenes,
    // and the wheels of the box.
    static constexpr int kTuesdayMenuTag = 2001;
    // The story pictures lie at 10009 - n (so picture 1 lies on top).
    static constexpr int kStoryTagBase = 10009;
    static constexpr int kStoryPictures = 5;

    using DayStage::init;
    bool init(bool continued) override;

    // ---- scenes and close-ups
    eng::Layer* createSceneLayer(_SceneIndexs index, bool flag) override;

    // ---- the story
    void prologue() override;
    void gameStart() override;
    void gameResume() override;

    // ---- items
    void closedItem(const ItemInfo* item) override;
    void tapItem(const ItemInfo* item) override;
    void removedItem(const ItemInfo* item) override;

    // ---- conversations
    void endConversation(int id) override;
    void skipConversation(int id) override;
    void skipPrologue() override;

    // ---- Tuesday's helpers
    // The engine's loop of the opening.
    // Close-up 20 built again: the box open, the wheels gone.
    void scheduleAddPickUpBox();
    // Story picture n (an Integer) added on top of the stage / removed.
    void createStoryForEpilogue(eng::Ref* number);
    void removeStoryForEpilogue(eng::Ref* number);
    eng::Node* getStorySprite(int n) const;
    // Full light, faded in over `duration` after `delay`.
    void setLightStatus(float duration, float delay) { StageLayer::setLightStatus(kLightStatus0, duration, delay); }

    // What the day is, in rows.
    static const day_tables::DayDescription<Stage2Layer> kDescription;

    const char* getClassName() const override { return "Stage2Layer"; }

private:
    // What the day does to its close-ups besides their rows.
    void finishCloseUp(int index, ModalLayer* closeUp) override;

    using HotSpotRow = day_tables::HotSpotRow<Stage2Layer>;
    using ConversationEndRow = day_tables::ConversationEndRow<Stage2Layer>;
    // Its hot-spot rows in tag order, its conversation ends by number.
    static const HotSpotRow kHotSpots[];
    static const ConversationEndRow kConversationEnds[];

    static bool isBook(int item);
    bool isBoxOpened() const { return hasEvent(kEventBoxOpenedForDoll) || hasEvent(kEventBoxOpenedForScissors); }
    // The four wheels of the box, in menu 2001 of close-up 20.
    void addBoxWheels(ModalLayer* closeUp);
    eng::MenuItemToggle* boxWheel(eng::Node* menu, int tag) const;
    // The engine fades out over 1.5 s and stops `wait` later; then the
    // effects volume comes back for the day.
    // Fades a paper of the parcel away, unless a fade already runs.
    void peel(eng::Node* paper);
    // Under the black: story picture `shown` (0 for none) comes, the ones
    // in `removed` go. `fromClear` starts the black from transparent.
    void curtainStory(int shown, std::initializer_list<int> removed, float fadeIn, bool fromClear);

    // Hot spots with conditions.
    void takeBook(eng::Node* sender);
    void peelParcel(eng::Node* sender);
    void openParcelBox(eng::Node* sender);
    void turnBoxWheel(eng::Node* sender);
    void takeFromBox(eng::Node* sender);
    void tapPhoto(eng::Node* sender);
    void closeCloseUp(eng::Node* sender);

    // Conversation ends.
    void endOpeningTalk();
    void endSecretEvent();
    void endStoryStart();
    // Ends of 6002 to 6005: picture k comes, k - 1 goes.
    void endStoryStep(int k);
    void endStoryLast();
    void endStory();
    void endPrologueRide();
    void endPrologueEngine();
    void endPrologueParcel();
    void endPrologueBooks();
};
