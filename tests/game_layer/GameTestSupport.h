// Shared set-up of the game layer and input layer tests: a real game scene
// (HelloWorld) for Monday on the headless platform, with the tests' own
// stage in Monday's place, and small dialogue and INFO tables written at
// test time into a scratch folder that is the only search path and also
// holds the settings store.
//
// GameTestStage writes down what the game layer tells it (conversation
// ends and skips, forwarded item events, scene touch switches) and lets a
// test set what the game layer reads of it (flags, scene, in game).
#pragma once

#include <array>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "stage/StageLayer.h"
#include "support/HeadlessFixture.h"
#include "support/ScratchDirectory.h"

class GameLayer;
class HelloWorld;
class ItemLayer;
class ConversationLayer;

namespace game_test {

class GameTestStage : public StageLayer {
public:
    static GameTestStage* create(bool continued);

    // No chapter picture and empty scenes: the game layer needs none of it,
    // and no hot spot may catch a tap meant for the input layer.
    eng::Layer* createChapterLayer() override { return nullptr; }
    eng::Layer* createSceneLayer(_SceneIndexs index, bool flag) override;

    void setSceneTouchEnable(bool enabled) override { touchEnableCalls.push_back(enabled); }
    void endConversation(int id) override { endedConversations.push_back(id); }
    void skipConversation(int id) override { skippedConversations.push_back(id); }
    void skipPrologue() override { ++prologueSkips; }
    bool isSkipConversation(int id) override { return skippable.count(id) != 0; }

    void removedItem(const ItemInfo* item) override { record("removedItem", item); }
    void closedItem(const ItemInfo* item) override { record("closedItem", item); }
    void tapItem(const ItemInfo* item) override
    {
        record("tapItem", item);
        if (conversationOnTap && conversationDelegate_) conversationDelegate_->startConversation(conversationOnTap);
    }
    void tapItemItem(const ItemInfo* item) override { record("tapItemItem", item); }

    void setInGame(bool inGame) { inGame_ = inGame; }
    void setClear(bool clear) { clear_ = clear; }
    void setSceneIndex(int index) { sceneIndex_ = index; }
    void setFlags(int item, int event, int story)
    {
        itemFlag_ = item;
        eventFlag_ = event;
        storyFlag_ = story;
    }
    void setBookFlags(const std::array<int, 4>& books)
    {
        for (int n = 0; n < 4; ++n) bookFlag_[n] = books[n];
    }
    void setClearSecretEvent(bool seen) { clearSecretEvent_ = seen; }

    std::vector<int> endedConversations;
    std::vector<int> skippedConversations;
    int prologueSkips = 0;
    std::set<int> skippable;
    std::vector<bool> touchEnableCalls;
    // Asked for by a tap on the item frame's picture when not 0.
    int conversationOnTap = 0;
    // "operation index/status", in order.
    std::vector<std::string> itemEvents;

private:
    void record(const char* operation, const ItemInfo* item);
};

// Every key of the saved stage in progress, as the settings store holds it.
struct SavedStage {
    int index = 0;
    bool clearSecretEvent = false;
    int itemFlag = 0;
    int eventFlag = 0;
    int storyFlag = 0;
    std::array<int, 4> books{};
    int itemCount = 0;
    std::array<std::pair<int, int>, 5> slots{};  // (index, status) of slots 0..4

    static SavedStage read();
    bool operator==(const SavedStage&) const = default;
};
void PrintTo(const SavedStage& stage, std::ostream* out);

class GameFixture : public swtest::HeadlessFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A Monday game scene, running: new (continued false) or continued.
    void startGame(bool continued);

    HelloWorld* game() const { return game_; }
    GameLayer* gameLayer() const;
    ItemLayer* items() const;
    ConversationLayer* window() const;
    GameTestStage* stage() const { return stage_.get(); }
    const std::string& scratchPath() const { return scratch_.path(); }

    // Plays effect `file` was asked for, since the last clearCalls().
    int effectsPlayed(const std::string& file);

    // A tap on the dialogue window's "next" until it moves on (the first
    // tap may only complete the typing).
    void nextLine();

private:
    void writeDataFiles();

    swtest::ScratchDirectory scratch_{"sw-game-"};
    std::vector<std::string> savedSearchPaths_;
    eng::RefPtr<eng::Scene> scene_;
    HelloWorld* game_ = nullptr;
    eng::RefPtr<GameTestStage> stage_;
};

}  // namespace game_test
