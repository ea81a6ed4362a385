// The Monday stage inside a real game scene (HelloWorld, its game layer and
// inventory) on the headless platform, with a settings store and search
// path of its own. No dialogue data is on the path, so a conversation only
// records that it was asked for (the stage's conversation delegate is a
// recorder); tests end conversations by calling endConversation as the
// dialogue window would.
//
// A day in progress is set up the way the game restores one: flags and
// items are written to the save data and the day is continued.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "conversation/ConversationDelegate.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "stage/days/Stage1Layer.h"
#include "support/HeadlessFixture.h"
#include "support/ScratchDirectory.h"

class GameLayer;
class ItemLayer;
namespace eng {
class MenuItem;
}

namespace monday_test {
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
}  // namespace monday_test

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

class MondayFixture : public swtest::HeadlessFixture {
protected:
    using Bit = Stage1Layer::_EventFlagBit;

    void SetUp() override;
    void TearDown() override;

    // A new day (its opening asked for, nothing played yet).
    Stage1Layer* startNewDay();
    // A continued day with these event bits, item bits and held items,
    // resumed and playing (its resume fade over).
    Stage1Layer* continueDay(std::vector<Bit> events, int itemFlag = 0, std::vector<HeldItem> items = {});
    // A new day whose opening is over and whose first talk has ended.
    Stage1Layer* startPlaying();

    Stage1Layer* stage() const { return stage_; }
    GameLayer* gameLayer() const;
    ItemLayer* items() const;

    // A hot-spot tap: the item with that tag in the open close-up or the
    // current scene (menus 2000 to 2002), else a bare item carrying the tag
    // (as the dial panel's OK sends).
    void tapHotSpot(int tag);
    eng::MenuItem* hotSpot(int tag) const;
    // Selects an item in the bar as a tap on its icon does.
    void selectItem(int index);
    // Types symbols on the open tablet and presses enter.
    void enterOnTablet(const std::vector<int>& symbols);
    // Turns the open dial panel's wheels to `setting` and presses OK.
    void dialAndPressOK(int setting);

    bool hasEvent(Bit bit) const;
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
    Stage1Layer* enterGameScene(bool continued);

    swtest::ScratchDirectory scratch_{"sw-monday-"};
    std::vector<std::string> savedSearchPaths_;
    std::string savedWritablePath_;
    Stage1Layer* stage_ = nullptr;  // owned by the running scene
    TalkRecorder talks_;
};
