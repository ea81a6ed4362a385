// Stage3Layer: Wednesday. The detective wakes in Monday's hospital room
// (scenes 0 to 3 and close-ups 1 to 16, built by the base from the shared
// layouts, with Wednesday's own pictures and meanings). Until the door has
// been tried once every hot spot answers with the same line. A three-wheel
// lock under the bed sheet hides the door key; through the door the player
// walks to the hospital shop (scenes 6 and 7), receives the shopping list
// (item 13, then the second tutorial), picks one variant each of flowers,
// fruit and a magazine (items 14 to 16) and hands them in at the counter.
// The right three end the day; the black flowers end it badly; on a real
// Wednesday one magazine brings the secret event.
//
// What Wednesday adds is data: its layout rows and picture changes, the
// hot-spot rows, the shop's offers, the item bits and the conversation ends
// (Stage3Layer.cpp, at the top), run by DayStage. The event bits below are
// the day's progress and are saved with the stage.
//
// May depend on: stage/ (base, layouts, dial panels, the host), item/,
// conversation/, the tutorial delegate of game/, common/, the engine.
#pragma once

#include <span>

#include "game/TutorialLayerDelegate.h"
#include "stage/days/DayStage.h"

class Stage3Layer : public DayStageOf<Stage3Layer, DialLockStageLayer>, public TutorialLayerDelegate {
public:
    // Bits of eventFlag_: what has happened on the way to the shop.
    enum _EventFlagBit {
        kEventDoorKeyClosed = 0,       // item 12's frame closed once (conversation 5120)
        kEventShoppingListClosed = 1,  // item 13's frame closed once (5130)
        kEventSheetDialOpened = 2,     // the three-wheel dial opened with its answer
        kEventDoorUnlocked = 3,        // item 12 used on the door
        kEventWalkedToShop = 4,        // left the room through the door
        kEventSecretSeen = 5,          // the secret event seen (201)
        kEventDoorTried = 6,           // the door tried once (1410)
    };

    // Wednesday's menus beside the base's 2000: its own hot spots, its
    // blinking light.
    static constexpr int kWednesdayMenuTag = 2001;
    static constexpr int kWednesdayBlinkMenuTag = 2002;

    using DayStage::init;
    bool init(bool continued) override;

    // ---- scenes and close-ups
    void tapSceneTopMenuTap(eng::Ref* sender) override;

    // ---- the story
    void prologue() override;
    void gameResume() override;
    void closeTutorial(TutorialLayer* layer) override;

    // ---- items
    void closedItem(const ItemInfo* item) override;

    // ---- conversations
    void skipConversation(int id) override;
    bool isSkipConversation(int id) override;
    void skipPrologue() override;

    // ---- Wednesday's helpers
    static bool getBoolBitGet(int word, _EventFlagBit bit) { return isBitSet(word, bit); }
    // Full light, faded in over `duration` after `delay`.
    void setLightStatus(float duration, float delay) { StageLayer::setLightStatus(kLightStatus0, duration, delay); }
    // The second tutorial (about items), with this stage as its delegate.
    using DayStage::tutorial;
    void tutorial();
    // The shop at once, in the dark of the walk; touches stay off.
    void changeSceneHospitalShop();
    // The counter (tag 70): the three items held are handed in.
    void checkMenuCorrect();

    // What the day is, in rows.
    static const day_tables::DayDescription<Stage3Layer> kDescription;

    const char* getClassName() const override { return "Stage3Layer"; }

private:
    // What the day does to its close-ups besides their rows.
    void prepareCloseUp(int index, ModalLayer* closeUp) override;

    using HotSpotRow = day_tables::HotSpotRow<Stage3Layer>;
    using ConversationEndRow = day_tables::ConversationEndRow<Stage3Layer>;
    // Its hot-spot rows in tag order, its conversation ends by number.
    static const HotSpotRow kHotSpots[];
    static const ConversationEndRow kConversationEnds[];

    // The held variant of a shop item replaced by (item, status).
    void replaceVariant(int item, int status);

    // Hot spots with conditions.
    void tapDoorCloseUp(eng::Node* sender);
    void talkByDial(eng::Node* sender);
    void tapDrawer(eng::Node* sender);
    void tapDoor(eng::Node* sender);
    void tapWardrobeNote(eng::Node* sender);
    void takeDoorKey(eng::Node* sender);
    void tapCounter(eng::Node* sender);
    void chooseInShop(eng::Node* sender);
    void tapDialOKButton(eng::Node* sender);
    void walkToShop();

    // Conversation ends.
    void endSecretEvent();
    void endDoorTried();
    void endShopWelcome();
    void endShoppingList();
    void endShoppingDone();
    void endPrologueMorning();
    void endPrologueRoom();
};
