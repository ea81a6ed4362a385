// A day stage inside a real game scene (HelloWorld, its game layer and
// inventory) on the headless platform, with a settings store and search
// path of its own. No dialogue data is on the path, so a conversation only
// records that it was asked for (the stage's conversation delegate is a
// recorder); tests end conversations by calling endConversation as the
// dialogue window would.
//
// A day in progress is set up the way the game restores one: flags and
// items are written to the save data and the day is continued. Each day's
// tests derive a fixture of their own that names the day and its stage
// class (DayFixtureOf below).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "conversation/ConversationDelegate.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/ui/MenuItem.h"
#include "stage/StageLayer.h"
#include "support/HeadlessFixture.h"
#include "support/ScratchDirectory.h"

class GameLayer;
class ItemLayer;
namespace day_test {
// Table rows (structs with a `name`) print as their names in failure messages.
template <class Case>
requires requires(const Case& row)
{
    row.name;
}
void PrintTo(const Case& row, std::ostream* out)
{
    *out << row.name;
}
}  // namespace day_test

// Writes down the conversations the stage asks for.
class TalkRecorder : public ConversationDelegate {
public:
    void startConversation(int id) override { started.push_back(id); }
    int last() const { return started.empty() ? 0 : started.back(); }
    std::vector<int> started;
};

// An item held at the start of a continued day.
struct HeldItem {
    int index;
    int status = 0;
};

class DayFixture : public swtest::HeadlessFixture {
protected:
    // `day` is the StageLayer::_WeekDays value the fixture plays; `menus`
    // the menus hotSpot() searches, besides the base's 2000.
    DayFixture(int day, std::vector<int> menus) : day_(day), menus_(std::move(menus)) {}

    void SetUp() override;
    void TearDown() override;

    // A new day (its opening asked for, nothing played yet).
    StageLayer* startNewDayLayer();
    // A continued day with these event and item flags and held items,
    // resumed and playing (its resume fade over).
    StageLayer* continueDayLayer(int eventFlag, int itemFlag, std::vector<HeldItem> items);

    StageLayer* stageLayer() const { return stage_; }
    GameLayer* gameLayer() const;
    ItemLayer* items() const;

    // A finger's tap on the hot spot with that tag in the open view (the
    // close-up when one is open, else the scene), through the touch
    // dispatcher at its centre. Fails the test when the open view shows no
    // such hot spot: a row can only pass as a player can play it.
    void tapHotSpot(int tag);
    // A finger's tap on a shown item, through the touch dispatcher, where
    // no other item lies on it if it can; fails the test when the item's
    // handler is not what the touch reaches (`what` names it).
    void tapWithFinger(eng::MenuItem& item, const std::string& what);
    // The stage's hot-spot handler called with a bare item carrying the tag,
    // for the tags no view shows (the dial panel's OK sends one).
    void sendHotSpotTag(int tag);
    // The hot spot with that tag in the open close-up or else the scene,
    // shown or not; null for none.
    eng::MenuItem* hotSpot(int tag) const;
    // The picture hotSpot(tag) shows, "" for none.
    std::string hotSpotPicture(int tag) const;
    // Shows scene `index`, or opens close-up `index`, at once.
    void openView(bool closeUp, int index);
    // Taps the (shown) hot spot with this tag, which must go and hand over
    // the item with that status, opened large.
    void expectTaken(int tag, int item, int status);
    // Selects an item in the bar with a finger's tap on its icon.
    void selectItem(int index);
    // Taps the open tablet's keys of these symbols and its enter key with a
    // finger; fails for a symbol the tablet has no key for.
    void enterOnTablet(const std::vector<int>& symbols);
    // Turns the open dial panel's wheels from 0 to `setting` with taps on
    // their up buttons and taps OK, all with a finger.
    void dialAndPressOK(int setting);

    // The conversation asked for last, 0 for none.
    int lastTalk() const { return talks_.last(); }
    const std::vector<int>& talks() const { return talks_.started; }
    void forgetTalks() { talks_.started.clear(); }
    // How often the effect was started since the last clearCalls.
    int effectStarts(const std::string& file);

    // A PNG of that size in points on the search path.
    void writePicture(const std::string& relative, int widthPoints, int heightPoints);
    const std::string& scratch() const { return scratch_.path(); }

    void play(float seconds) { advanceFrames(static_cast<int>(seconds * 60 + 0.5f)); }

private:
    StageLayer* enterGameScene(bool continued);

    int day_;
    std::vector<int> menus_;
    swtest::ScratchDirectory scratch_{"sw-day-"};
    std::vector<std::string> savedSearchPaths_;
    std::string savedWritablePath_;
    StageLayer* stage_ = nullptr;  // owned by the running scene
    TalkRecorder talks_;
};

// The fixture of one day's stage class: typed access and event bits by
// the day's own enumerators.
template <class Stage>
class DayFixtureOf : public DayFixture {
protected:
    using Bit = typename Stage::_EventFlagBit;
    using DayFixture::DayFixture;

    Stage* stage() const { return dynamic_cast<Stage*>(stageLayer()); }
    Stage* startNewDay() { return dynamic_cast<Stage*>(startNewDayLayer()); }
    Stage* continueDay(std::vector<Bit> events, int itemFlag = 0, std::vector<HeldItem> held = {})
    {
        int eventFlag = 0;
        for (Bit bit : events) eventFlag |= 1 << bit;
        return dynamic_cast<Stage*>(continueDayLayer(eventFlag, itemFlag, std::move(held)));
    }
    bool hasEvent(Bit bit) const { return StageLayer::isBitSet(stageLayer()->getEventFlag(), bit); }
    // A stage of the day made outside any game scene, its hot spot `tag`
    // tapped (null when the stage cannot be made).
    eng::RefPtr<Stage> tapWithoutAGameScene(int tag)
    {
        eng::RefPtr<Stage> alone(Stage::create(false));
        eng::RefPtr<eng::MenuItem> item(eng::MenuItem::create(nullptr));
        item->setTag(tag);
        if (alone) alone->tapSceneTopMenuTap(item.get());
        return alone;
    }
};
