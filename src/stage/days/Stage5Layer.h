// Stage5Layer: Friday, the last day, back in Monday's hospital room (scenes
// 0 to 3 and close-ups 1 to 16 from the shared layouts, with Friday's
// pictures) plus the lamp close-ups 17 and 18. The player opens a
// four-wheel and a three-wheel dial lock, unlocks the drawer with the small
// key (item 1), leaves the pocket watch (item 22) in the drawer for a
// minute of wall-clock time, and after the rooster scene and the voice on
// the television starts the finale from the nurse call: stills, music, a
// white flash, smoke and the fire alarm, then the clear. After the clear
// the game scene's ending button plays the closing sequence (ending())
// that hands over to HelloWorld::gameFinish(). The nurse-call tablet leads
// to the bad ending; on a real Friday the pillow hides the secret event.
//
// What Friday adds is data (Stage5Layer.cpp, at the top): its layout rows
// and picture changes, the item bits, the hot-spot and conversation-end
// rows, run by DayStage. The drawer wait reads the wall clock only when the
// open drawer (close-up 9) is built and when a saved game is resumed.
//
// May depend on: stage/ (base, layouts, dial panels, the host), item/,
// conversation/, common/, the engine.
#pragma once

#include <ctime>
#include <initializer_list>
#include <span>

#include "stage/days/DayStage.h"

namespace eng {
class FiniteTimeAction;
}

class Stage5Layer : public DayStageOf<Stage5Layer, DialLockStageLayer> {
public:
    // Bits of eventFlag_: what has happened in the room.
    enum _EventFlagBit {
        kEventSmallKeyClosed = 0,    // item 1's frame closed once (5010)
        kEventWatchClosed = 1,       // item 22's frame closed once (5220)
        kEventRoosterPlayed = 2,     // the rooster scene played (5231)
        kEventRecorderClosed = 3,    // item 24's frame closed once (5240)
        kEventSheetSlid = 4,         // the sheet in close-up 14 slid aside once
        kEventLockerDialOpened = 5,  // the four-wheel dial opened with its answer
        kEventSheetDialOpened = 6,   // the three-wheel dial opened with its answer
        kEventDrawerUnlocked = 7,    // item 1 used on the drawer
        kEventWatchInDrawer = 8,     // item 22 lies in the drawer
        kEventDrawerWaitOver = 9,    // the drawer opened more than a minute after the wait began
        kEventVoiceHeard = 10,       // the last scene before the finale played (1212)
        kEventSecretSeen = 11,       // the secret event seen (202)
    };

    // Friday's menus beside the base's 2000: its own hot spots, its
    // blinking light.
    static constexpr int kFridayMenuTag = 2001;
    static constexpr int kFridayBlinkMenuTag = 2002;
    // Seconds item 22 must lie in the drawer: the wait is over only after more.
    static constexpr std::time_t kDrawerWaitSeconds = 60;
    // The stage's tags of the six smoke systems (40000 + i) and of the
    // fire alarm's repeating action.
    static constexpr int kSmokeTag = 40000;
    static constexpr int kSmokeCount = 6;
    static constexpr int kFireAlarmActionTag = 3;

    using DayStage::init;
    bool init(bool continued) override;

    // ---- scenes and close-ups
    using DayStage::addPickUpLayer;
    void addPickUpLayer(int index) override;
    void tapSceneTopMenuTap(eng::Ref* sender) override;

    // ---- the nurse-call tablet: only the bad ending or the wrong message
    void tabletAnswerOK() override {}
    void tabletAnswerBadEnding() override;
    void tabletAnswerNG() override;

    // ---- the story
    void prologue() override;
    void ending() override;
    void gameStart() override;
    void gameResume() override;

    // ---- items
    void closedItem(const ItemInfo* item) override;
    void tapItem(const ItemInfo* item) override;

    // ---- conversations
    void endConversation(int id) override;
    void skipConversation(int id) override;
    bool isSkipConversation(int id) override;
    void skipPrologue() override;

    // ---- Friday's helpers
    static bool getBoolBitGet(int word, _EventFlagBit bit) { return isBitSet(word, bit); }
    // The still whose number the Integer object carries; null does nothing.
    void showStillImage(eng::Ref* number);
    using DayStage::showStillImage;
    // Full light, faded in over `duration` after `delay`.
    void setLightStatus(float duration, float delay) { StageLayer::setLightStatus(kLightStatus0, duration, delay); }
    // The closing sequence's view: scene 6 at once, touches off.
    void changeSceneEnding();
    void loopSE_Fire_Alarm();
    void stopSE_Fire_Alarm();
    void createParticleSmoke();
    void removeParticleSmoke();
    // The wall-clock second the drawer wait began, 0 while none runs.
    std::time_t getDrawerPutTime() const { return drawerPutTime_; }

    // What the day is, in rows.
    static const day_tables::DayDescription<Stage5Layer> kDescription;

    const char* getClassName() const override { return "Stage5Layer"; }

private:
    // What the day does to its close-ups besides their rows.
    void prepareCloseUp(int index, ModalLayer* closeUp) override;
    void finishCloseUp(int index, ModalLayer* closeUp) override;

    using HotSpotRow = day_tables::HotSpotRow<Stage5Layer>;
    using ConversationEndRow = day_tables::ConversationEndRow<Stage5Layer>;
    // Its hot-spot rows in tag order, its conversation ends by number.
    static const HotSpotRow kHotSpots[];
    static const ConversationEndRow kConversationEnds[];

    // Music: fade the playing one out, wait, start `name` looping, wait
    // `settle`, fade it in (waits of 0 are left out). As an action for the
    // stage's and the blackout's sequences.
    static eng::FiniteTimeAction* musicChange(float fadeOut, float wait, const char* name, float fadeIn,
                                              float settle = 0);
    // A sequence on the blackout layer, when it exists.
    void runOnBlackout(std::initializer_list<eng::FiniteTimeAction*> actions);
    // The talk of every hot spot but the nurse call once the finale waits.
    void talkBeforeFinale(eng::Node* sender);
    // The drawer wait when close-up 9 is built: over, or started again.
    void checkDrawerWait();
    void playRoosterScene();

    // Hot spots with conditions.
    void tapBed(eng::Node* sender);
    void tapPillow(eng::Node* sender);
    void tapDoor(eng::Node* sender);
    void tapLocker(eng::Node* sender);
    void tapNurseCall(eng::Node* sender);
    void tapVase(eng::Node* sender);
    void tapBedsideTable(eng::Node* sender);
    void takeWatch(eng::Node* sender);
    void tapDrawer(eng::Node* sender);
    void tapTelevision(eng::Node* sender);
    void takeWatchBack(eng::Node* sender);
    void takeRecorder(eng::Node* sender);
    void tapNote(eng::Node* sender);
    void tapWardrobeBox(eng::Node* sender);
    void slideSheet(eng::Node* sender);
    void takeSmallKey(eng::Node* sender);
    void tapDialOKButton(eng::Node* sender);
    void answerSheetDial(bool right);
    void answerLockerDial(bool right);

    // Conversation ends.
    void endOpeningTalk();
    void endSecretFound();
    void endSecretEvent();
    void endDrawerOpened();
    void endVoice();
    void endVoiceHeard();
    void endRooster();
    void endRoosterPlayed();
    void endFinaleVisitor();
    void endFinaleFight();
    void endFinaleDoor();
    void endFinaleBlackLifted();
    void endFinaleStill();
    void endFinaleSecondFight();
    void endFinaleFlash();
    void endFinaleFire();
    void endOpening();
    void endOpeningHospital();
    void endClosingTalk();
    void endClosingPause();
    void endClosingScene();
    void endClosingStill();
    void endClosing();

    // One white-and-black flicker on the blackout layer, after `delay`
    // (the closing sequence's 90008 to 90011).
    void flickerBlackout(float delay);

    std::time_t drawerPutTime_ = 0;
    bool roosterStarting_ = false;
};
