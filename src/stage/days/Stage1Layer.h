// Stage1Layer: Monday, the hospital room. The player wakes in the room
// (scenes 0 to 3 and close-ups 1 to 16, built by the base from the shared
// layouts), opens a four-wheel and a three-wheel dial lock, combines two
// items, sends a message through the nurse-call tablet and leaves with the
// medical record (item 25) that ends the day. The tablet also leads to the
// bad ending and, on a real Monday, to the secret event.
//
// What Monday adds is data: its own layout rows and picture changes, the
// hot-spot rows, the item bits and the conversation ends (Stage1Layer.cpp,
// at the top), run by DayStage. The event bits below are the day's
// progress and are saved with the stage.
//
// May depend on: stage/ (base, layouts, dial panels, the host), item/,
// conversation/, the tutorial delegate of game/, common/, the engine.
#pragma once

#include <span>

#include "game/TutorialLayerDelegate.h"
#include "stage/days/DayStage.h"

class Stage1Layer : public DayStageOf<Stage1Layer, DialLockStageLayer>, public TutorialLayerDelegate {
public:
    // Bits of eventFlag_: what has happened in the room.
    enum _EventFlagBit {
        kEventMusicBoxClosed = 0,    // item 3's frame closed once (conversation 5030)
        kEventSpringClosed = 1,      // item 4's frame closed once (5040)
        kEventSmallKeyClosed = 2,    // item 1's frame closed once (5010)
        kEventDoorCardClosed = 3,    // item 2's frame closed once (5020)
        kEventLockerDialOpened = 4,  // the four-wheel dial opened with its answer
        kEventSheetDialOpened = 5,   // the three-wheel dial opened with its answer
        kEventDrawerOpened = 6,      // item 1 used on the drawer
        kEventDoorOpened = 7,        // item 2 used on the door
        kEventNurseCallSent = 8,     // the nurse-call message sent and its scene played (1024)
        kEventSecretSeen = 9,        // the secret event seen (201)
    };

    // Monday's menus beside the base's 2000: its own hot spots, its
    // blinking light.
    static constexpr int kMondayMenuTag = 2001;
    static constexpr int kMondayBlinkMenuTag = 2002;

    using DayStage::init;
    bool init(bool continued) override;

    // ---- the nurse-call tablet
    void tabletAnswerOK() override;
    void tabletAnswerEvent() override;
    void tabletAnswerBadEnding() override;
    void tabletAnswerNG() override;

    // ---- the story
    void prologue() override;
    void gameStart() override;
    void gameResume() override;
    void closeTutorial(TutorialLayer* layer) override;

    // ---- items
    void closedItem(const ItemInfo* item) override;
    void tapItem(const ItemInfo* item) override;
    void tapItemItem(const ItemInfo* item) override;

    // ---- conversations
    void skipConversation(int id) override;
    bool isSkipConversation(int id) override;
    void skipPrologue() override;

    // ---- Monday's helpers
    static bool getBoolBitGet(int word, _EventFlagBit bit) { return isBitSet(word, bit); }
    // Full light, faded in over `duration` after `delay`.
    void setLightStatus(float duration, float delay) { StageLayer::setLightStatus(kLightStatus0, duration, delay); }
    // The opening skipped: scene 0 at once, touches still off.
    void changeScenePrologue();
    using DayStage::tutorial;
    void tutorial();

    // What the day is, in rows.
    static const day_tables::DayDescription<Stage1Layer> kDescription;

    const char* getClassName() const override { return "Stage1Layer"; }

private:
    using HotSpotRow = day_tables::HotSpotRow<Stage1Layer>;
    using ConversationEndRow = day_tables::ConversationEndRow<Stage1Layer>;
    // Its hot-spot rows in tag order, its conversation ends by number.
    static const HotSpotRow kHotSpots[];
    static const ConversationEndRow kConversationEnds[];

    void playDoorSound();

    // Hot spots with conditions.
    void tapDoor(eng::Node* sender);
    void tapDrawer(eng::Node* sender);
    void takeSpring(eng::Node* sender);
    void tapMessageBoard(eng::Node* sender);
    void takeMusicBox(eng::Node* sender);
    void takeSmallKey(eng::Node* sender);
    void tapDialOKButton(eng::Node* sender);
    void answerLockerDial(bool right);

    // Conversation ends.
    void endOpeningTalk();
    void endSecretEvent();
    void endNurseCallAnswer();
    void endDoctorVisit();
    void endDrawerOpened();
    void endDoorOpened();
    void endLockerOpened();
    void endMedicalRecord();
    void endPrologueNight();
    void endPrologueAmbulance();
    void endPrologueWaking();
    void endPrologueLookAround();
};
