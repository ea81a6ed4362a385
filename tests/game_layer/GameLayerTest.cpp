// The game layer in a real game scene: conversations, skips, the input it
// gives back after a conversation, items, and the saved stage in progress.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "conversation/ConversationLayer.h"
#include "engine/objects/Array.h"
#include "engine/objects/String.h"
#include "engine/ui/Menu.h"
#include "game/GameLayer.h"
#include "game/HelloWorld.h"
#include "game_layer/GameTestSupport.h"
#include "item/ItemInfo.h"
#include "item/ItemLayer.h"
#include "save/PrivateUserDefault.h"
#include "support/CaseName.h"

namespace game_test {
namespace {

// Adds nothing to GameFixture and only gives the single tests their group. A test first writes the
// saved data it needs, then calls startGame, with true to continue a saved stage, and reads the
// outcome from the recording stage, the item layer and the audio calls.
class GameLayerTest : public GameFixture {};

// The returned reference owns the record. When it is used as a temporary, the pointer from get()
// is good only until the end of that statement, so a test that needs the item longer keeps it in a
// variable.
eng::RefPtr<ItemInfo> record(int index, int status = 0)
{
    return eng::RefPtr<ItemInfo>(ItemInfo::create(index, status));
}

// Lists the box in its own order as key=index/status, for example 9=9/1 for item 9 with status 1.
// Key and index are both shown so that an item filed under a wrong key is noticed; an entry that
// is no ItemInfo shows as a question mark.
std::vector<std::string> heldItems(ItemLayer* items)
{
    std::vector<std::string> held;
    for (const auto& entry : *items->getItems()) {
        auto* item = dynamic_cast<ItemInfo*>(entry.object.get());
        held.push_back(entry.key + "=" + (item ? std::to_string(item->getIndex()) + "/" + std::to_string(item->getStatus())
                                               : "?"));
    }
    return held;
}

// ---- conversations

TEST_F(GameLayerTest, AConversationWhoseOnlyLineIsEmptyEndsAtOnce)
{
    startGame(false);
    stage()->setInGame(true);
    // No window is ever opened, yet the conversation counts as ended: the stage is told, the id
    // returns to 0 and the icons come back without any tap.
    gameLayer()->startConversation(100);

    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(stage()->endedConversations, std::vector<int>{100});
    EXPECT_EQ(gameLayer()->getConversationID(), 0);
    EXPECT_TRUE(items()->getIconMenu()->isEnabled());
}

TEST_F(GameLayerTest, LinesAreShownOneByOneAndTheEndIsReportedOnce)
{
    startGame(false);
    audio().clearCalls();
    gameLayer()->startConversation(101);

    // What the window and the game layer must report while one line is up. The branch counts the
    // lines from 0.
    struct Shown {
        int branch;
        std::string text;
        int charaNumber;
        int faceType;
    };
    const Shown expected[] = {
        {0, "早上好", 3, 2},
        {1, "是谁", -1, 1},  // a speaker missing from the table
        {2, "门关上了", -1, 0},
    };
    for (const Shown& line : expected) {
        ASSERT_NE(window(), nullptr) << "line " << line.branch;
        EXPECT_EQ(gameLayer()->getConversationID(), 101);
        EXPECT_EQ(gameLayer()->getConversationBranchID(), line.branch);
        EXPECT_EQ(window()->getOriginText(), line.text);
        EXPECT_EQ(window()->getCharaNumber(), line.charaNumber);
        EXPECT_EQ(window()->getFaceType(), line.faceType);
        // Checked on each of the three lines, so the end cannot be reported before the player has
        // passed the last one.
        EXPECT_TRUE(stage()->endedConversations.empty());
        nextLine();
    }
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(stage()->endedConversations, std::vector<int>{101});
    EXPECT_EQ(gameLayer()->getConversationID(), 0);
    EXPECT_EQ(gameLayer()->getConversationBranchID(), 0);
    // Counted over the whole conversation, from the clearing of the calls above, so the sound is
    // neither missed nor repeated.
    EXPECT_EQ(effectsPlayed("SE_Door.mp3"), 1);
}

TEST_F(GameLayerTest, AConversationWithoutDataShowsNothingAndNeverEnds)
{
    startGame(false);
    // The id stays at 4242 instead of returning to 0, which it does after a conversation that
    // ends. A stage that waits for the end of such a conversation waits for good.
    gameLayer()->startConversation(4242);
    EXPECT_EQ(window(), nullptr);
    EXPECT_TRUE(stage()->endedConversations.empty());
    EXPECT_EQ(gameLayer()->getConversationID(), 4242);
}

TEST_F(GameLayerTest, ALineAskedForDuringAnotherWaitsForItsEnd)
{
    startGame(false);
    stage()->setInGame(true);
    gameLayer()->startConversation(2002);
    // The second request neither replaces the running conversation nor gets lost; it is counted as
    // waiting.
    gameLayer()->startConversation(5999);

    EXPECT_EQ(gameLayer()->getConversationID(), 2002);
    EXPECT_EQ(gameLayer()->waitingConversationCount(), 1u);
    // One tap ends 2002 and brings up 5999. The icons must stay disabled in between, or the player
    // could use an item in the gap between the two conversations.
    nextLine();
    EXPECT_EQ(stage()->endedConversations, std::vector<int>{2002});
    EXPECT_EQ(gameLayer()->getConversationID(), 5999);
    ASSERT_NE(window(), nullptr);
    EXPECT_FALSE(items()->getIconMenu()->isEnabled());
    nextLine();
    EXPECT_EQ(stage()->endedConversations, (std::vector<int>{2002, 5999}));
    EXPECT_EQ(gameLayer()->waitingConversationCount(), 0u);
    EXPECT_TRUE(items()->getIconMenu()->isEnabled());
}

TEST_F(GameLayerTest, ALineAskedForByATapOnTheItemFrameDuringAnotherIsRefused)
{
    startGame(false);
    stage()->setInGame(true);
    // Makes the test stage ask for conversation 5999 in answer to a tap on an item, so the request
    // comes from within the tap.
    stage()->conversationOnTap = 5999;
    eng::RefPtr<ItemInfo> item = record(2);
    gameLayer()->startConversation(2002);
    gameLayer()->tapItem(item.get());

    EXPECT_EQ(gameLayer()->getConversationID(), 2002);
    // Unlike a request made by the story, this one is not put in the queue. After 2002 ends the id
    // is 0 and nothing follows.
    EXPECT_EQ(gameLayer()->waitingConversationCount(), 0u);
    nextLine();
    EXPECT_EQ(stage()->endedConversations, std::vector<int>{2002});
    EXPECT_EQ(gameLayer()->getConversationID(), 0);
    // Between lines the same tap is answered.
    gameLayer()->tapItem(item.get());
    EXPECT_EQ(gameLayer()->getConversationID(), 5999);
}

TEST_F(GameLayerTest, ASkippedStoryLineKeepsInputShut)
{
    // A cleared day, so that the line offers its skip button at all.
    PrivateUserDefault::setStageClear(StageLayer::kMonday, true);
    startGame(false);
    stage()->setInGame(true);
    gameLayer()->startConversation(6200);
    // The reference keeps the window alive while its own skip handler takes it off the game layer.
    eng::RefPtr<ConversationLayer> shown(window());
    ASSERT_TRUE(shown);
    ASSERT_TRUE(shown->hasSkipButton());
    // Removes the call made when the conversation began, so that the empty list at the end shows
    // that the skip did not open scene touches.
    stage()->touchEnableCalls.clear();

    shown->skipMenuTapped(nullptr);
    EXPECT_EQ(stage()->skippedConversations, std::vector<int>{6200});
    EXPECT_FALSE(items()->getIconMenu()->isEnabled());
    EXPECT_TRUE(stage()->touchEnableCalls.empty());
}

// None means that no button is shown. Prologue skips are counted by the stage on their own, while
// Plain ones are reported to it with the conversation's id.
enum class Skip { None, Prologue, Plain };

// The conditions that decide about the button, and the kind of skip that must come of them.
struct SkipCase {
    const char* name;
    int conversation;
    bool cleared;
    bool secretEvent;  // a star without the clear
    // Enters the conversation in the test stage's own list of lines that may be skipped.
    bool stageAllowsSkip;
    Skip expected;
};

class SkipOfferTest : public GameFixture, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(SkipOfferTest, OffersTheRightSkip)
{
    const SkipCase& c = GetParam();
    // Both results are written even when they are false, and before the game starts, so each case
    // begins with a known state.
    PrivateUserDefault::setStageClear(StageLayer::kMonday, c.cleared);
    PrivateUserDefault::setStageSecretEvent(StageLayer::kMonday, c.secretEvent);
    startGame(false);
    stage()->setInGame(true);
    if (c.stageAllowsSkip) stage()->skippable.insert(c.conversation);

    gameLayer()->startConversation(c.conversation);
    eng::RefPtr<ConversationLayer> shown(window());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->hasSkipButton(), c.expected != Skip::None);
    if (c.expected == Skip::None) return;

    shown->skipMenuTapped(nullptr);
    // A skip takes the place of the normal end: the window goes and the id returns to 0, but the
    // stage hears of a skip and not of an ended conversation. Input is given back as after an end.
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(gameLayer()->getConversationID(), 0);
    EXPECT_TRUE(stage()->endedConversations.empty());
    EXPECT_TRUE(items()->getIconMenu()->isEnabled());
    ASSERT_FALSE(stage()->touchEnableCalls.empty());
    // Only the last call counts here, since the start of the conversation has already recorded a
    // false.
    EXPECT_TRUE(stage()->touchEnableCalls.back());
    if (c.expected == Skip::Prologue) {
        EXPECT_EQ(stage()->prologueSkips, 1);
        EXPECT_TRUE(stage()->skippedConversations.empty());
    } else {
        EXPECT_EQ(stage()->prologueSkips, 0);
        EXPECT_EQ(stage()->skippedConversations, std::vector<int>{c.conversation});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SkipOfferTest,
    ::testing::Values(SkipCase{"OpeningWithoutStars", 10001, false, false, false, Skip::None},
                      SkipCase{"OpeningWithOneStar", 10001, false, true, false, Skip::Prologue},
                      SkipCase{"OpeningOnClearedDay", 10001, true, false, false, Skip::Prologue},
                      SkipCase{"OpeningLineWithSkipOnClearedDay", 10002, true, false, false, Skip::Plain},
                      SkipCase{"BeyondTheOpenings", 20000, true, true, false, Skip::None},
                      SkipCase{"SkipLineNotClearedStageRefuses", 300, false, true, false, Skip::None},
                      SkipCase{"SkipLineStageAllows", 300, false, false, true, Skip::Plain},
                      SkipCase{"SkipLineOnClearedDay", 300, true, false, false, Skip::Plain},
                      SkipCase{"NoSkipLineOnClearedDay", 301, true, false, true, Skip::None}),
    sw::test::CaseName());

// The conversation, the scene it is held on and whether play has begun, which together decide if
// the player gets input back.
struct InputBackCase {
    const char* name;
    int conversation;
    int scene;
    bool inGame;
    bool inputBack;  // icons and scene touches enabled at the end
};

class InputAfterConversationTest : public GameFixture, public ::testing::WithParamInterface<InputBackCase> {};

TEST_P(InputAfterConversationTest, GivesInputBackOnlyWhenItShould)
{
    const InputBackCase& c = GetParam();
    startGame(false);
    stage()->setInGame(c.inGame);
    stage()->setSceneIndex(c.scene);
    eng::Menu* icons = items()->getIconMenu();
    icons->setEnabled(false);  // as a new game leaves them before play
    stage()->touchEnableCalls.clear();

    gameLayer()->startConversation(c.conversation);
    // During play the start of a conversation shuts scene touches with exactly one call. Before
    // play it makes none, as there is nothing open to shut.
    if (c.inGame) {
        EXPECT_EQ(stage()->touchEnableCalls, std::vector<bool>{false});
    } else {
        EXPECT_TRUE(stage()->touchEnableCalls.empty());
    }
    nextLine();

    EXPECT_EQ(stage()->endedConversations, std::vector<int>{c.conversation});
    EXPECT_EQ(icons->isEnabled(), c.inputBack);
    // Builds the full list of calls: false and true when input comes back, only false when it is
    // held back, and none before play. Comparing the whole list also catches a call made twice.
    std::vector<bool> calls;
    if (c.inGame) calls.push_back(false);
    if (c.inputBack) calls.push_back(true);
    EXPECT_EQ(stage()->touchEnableCalls, calls);
}

// Conversation 2003 holds input back only on scene 4, as its second case and 2002 on the same
// scene show. By number the line runs between 5999, which gives input back, and 6000, which does
// not.
INSTANTIATE_TEST_SUITE_P(Ends, InputAfterConversationTest,
                         ::testing::Values(InputBackCase{"C2003OnScene4", 2003, 4, true, false},
                                           InputBackCase{"C2003OnScene0", 2003, 0, true, true},
                                           InputBackCase{"C2002OnScene4", 2002, 4, true, true},
                                           InputBackCase{"C5999", 5999, 0, true, true},
                                           InputBackCase{"C6000", 6000, 0, true, false},
                                           InputBackCase{"C6100", 6100, 0, true, false},
                                           InputBackCase{"BeforePlay", 2002, 0, false, false}),
                         sw::test::CaseName());

// ---- items

TEST_F(GameLayerTest, ContinuingRestoresTheSavedItemsInSlotOrderWithoutTheItemSound)
{
    // The count decides how many slots are read. Item 6 is written to slot 3 only to show that a
    // slot beyond the count is ignored.
    PrivateUserDefault::setCurrentItemCount(3);
    const std::pair<int, int> slots[] = {{9, 1}, {2, 0}, {4, 2}, {6, 0}};  // slot 3 lies beyond the count
    for (int n = 0; n < 4; ++n) PrivateUserDefault::setCurrentItemInfo(n, record(slots[n].first, slots[n].second).get());
    PrivateUserDefault::setCurrentStageItemFlag(0x15);
    audio().clearCalls();

    // Continuing reads the saved values, so all of them have to be written before this call.
    startGame(true);

    // The items come back as 9, 2, 4, in slot order and not sorted by number, each with its
    // status.
    EXPECT_EQ(heldItems(items()), (std::vector<std::string>{"9=9/1", "2=2/0", "4=4/2"}));
    EXPECT_EQ(effectsPlayed("SE_Item.mp3"), 0);
    EXPECT_EQ(stage()->getItemFlag(), 0x15);  // the stage's flags came back too

    // The sound is there for items given during play.
    EXPECT_TRUE(gameLayer()->getItem(record(11).get()));
    EXPECT_EQ(effectsPlayed("SE_Item.mp3"), 1);
}

// One way of giving an item, wrapped in a function so that all of them run through the same test.
struct GiveCase {
    const char* name;
    std::function<bool(GameLayer*, const ItemInfo*)> give;
    bool animated;
    int sounds;
};

class GiveItemTest : public GameFixture, public ::testing::WithParamInterface<GiveCase> {};

TEST_P(GiveItemTest, AddsTheItemWithOrWithoutTheSound)
{
    const GiveCase& c = GetParam();
    startGame(false);
    eng::RefPtr<ItemInfo> item = record(2, 1);
    // A list of picture names on the record is what makes the item count as animated here.
    if (c.animated) item->setFileName(eng::Array::createWithObjects({eng::String::create("open_1.png")}));
    audio().clearCalls();

    EXPECT_TRUE(c.give(gameLayer(), item.get()));
    EXPECT_EQ(heldItems(items()), std::vector<std::string>{"2=2/1"});
    EXPECT_EQ(effectsPlayed("SE_Item.mp3"), c.sounds);
}

// The plain form plays the sound except for an item with an animation. With both flags passed as
// false the sound comes even then, and prepareItem is silent. All of them add the item.
INSTANTIATE_TEST_SUITE_P(
    Forms, GiveItemTest,
    ::testing::Values(
        GiveCase{"Plain", [](GameLayer* g, const ItemInfo* i) { return g->getItem(i); }, false, 1},
        GiveCase{"PlainWithAnimation", [](GameLayer* g, const ItemInfo* i) { return g->getItem(i); }, true, 0},
        GiveCase{"WithFlags", [](GameLayer* g, const ItemInfo* i) { return g->getItem(i, false, false); }, true, 1},
        GiveCase{"Prepared", [](GameLayer* g, const ItemInfo* i) { return g->prepareItem(i); }, false, 0}),
    sw::test::CaseName());

TEST_F(GameLayerTest, ItemEventsReachTheStageUnchanged)
{
    startGame(false);
    // The item is not put in the box first: the game layer passes these events on without asking
    // whether it is held. A status other than 0 shows that the record arrives complete.
    eng::RefPtr<ItemInfo> item = record(7, 3);
    gameLayer()->removedItem(item.get());
    gameLayer()->closedItem(item.get());
    gameLayer()->tapItem(item.get());
    gameLayer()->tapItemItem(item.get());
    EXPECT_EQ(stage()->itemEvents,
              (std::vector<std::string>{"removedItem 7/3", "closedItem 7/3", "tapItem 7/3", "tapItemItem 7/3"}));
}

TEST_F(GameLayerTest, CloseItemClosesTheOpenFrame)
{
    startGame(false);
    for (bool animated : {true, false}) {
        SCOPED_TRACE(animated ? "closeItem(i)" : "closeItem(i, false)");
        stage()->itemEvents.clear();
        // These flags leave the item's frame open after it is given, which the next check confirms
        // through the shown id.
        ASSERT_TRUE(gameLayer()->getItem(record(2).get(), true, false));
        ASSERT_EQ(items()->getShowItemId(), 2);
        if (animated) gameLayer()->closeItem(2);
        else gameLayer()->closeItem(2, false);
        // Closing takes some frames, so the shown id and the stage's event are read only after
        // them.
        advanceFrames(30);
        EXPECT_EQ(items()->getShowItemId(), 0);
        EXPECT_EQ(stage()->itemEvents, std::vector<std::string>{"closedItem 2/0"});
        // Empties the box, so the second round can give the same item again.
        items()->removeItem(2);
    }
}

// The save comes with the item gone, so a kill after it cannot give back an
// item whose use the stage's flags already record.
TEST_F(GameLayerTest, UseItemSavesAfterItRemovesWhenAsked)
{
    startGame(false);
    for (int index : {1, 2, 3}) ASSERT_TRUE(gameLayer()->prepareItem(record(index, index - 1).get()));
    // A count that three items could never produce. As long as it reads 42, no save has taken
    // place.
    PrivateUserDefault::setCurrentItemCount(42);

    gameLayer()->useItem(3, false);
    EXPECT_EQ(SavedStage::read().itemCount, 42);

    // By now item 3 is gone as well, so a save made after the removal holds one item. One made
    // before it would have counted 2.
    gameLayer()->useItem(2, true);
    SavedStage saved = SavedStage::read();
    EXPECT_EQ(saved.itemCount, 1);
    EXPECT_EQ(saved.slots[0], std::make_pair(1, 0));
    EXPECT_EQ(saved.slots[1], std::make_pair(0, 0)) << "item 2 left the box before the save";

    EXPECT_EQ(heldItems(items()), std::vector<std::string>{"1=1/0"});
    EXPECT_EQ(stage()->itemEvents, (std::vector<std::string>{"removedItem 3/2", "removedItem 2/1"}));
}

TEST_F(GameLayerTest, ItemNamesComeFromTheItemTable)
{
    startGame(false);
    // An item and the name expected for it. The rows cover status 0, a status with an entry, one
    // without, an item without status names and an unknown item.
    struct NameCase {
        int index, status;
        const char* name;  // null: none
    } cases[] = {
        {1, 0, "钥匙"},    // status 0 is always "Name", even with a "0" entry
        {1, 1, "弯钥匙"},  // the status entry
        {1, 2, "钥匙"},    // no entry for the status
        {2, 1, "便条"},    // no status table
        {3, 0, nullptr},   // not in the table
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + "/" + std::to_string(c.status));
        eng::RefPtr<ItemInfo> item = record(c.index, c.status);
        const char* name = gameLayer()->getItemName(item.get());
        if (!c.name) {
            EXPECT_EQ(name, nullptr);
        } else {
            ASSERT_NE(name, nullptr);
            EXPECT_STREQ(name, c.name);
        }
    }
    // A null item is allowed and has no name, so callers need not check before they ask.
    EXPECT_EQ(gameLayer()->getItemName(nullptr), nullptr);
}

// ---- the saved stage in progress

struct SaveCase {
    // The items held when the save is made, and the count and slots it must write. Slots that are
    // not used must read 0/0.
    const char* name;
    std::vector<std::pair<int, int>> held;
    int count;
    std::array<std::pair<int, int>, 5> slots;
};

class SaveStageTest : public GameFixture, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveStageTest, WritesTheWholeStage)
{
    const SaveCase& c = GetParam();
    // Left-overs of an earlier save that must not survive.
    PrivateUserDefault::setCurrentItemCount(4);
    // Fills all five slots with item 8 and status 5. A save that wrote only the slots in use would
    // leave some of these behind and fail the comparison.
    for (int n = 0; n < 5; ++n) PrivateUserDefault::setCurrentItemInfo(n, record(8, 5).get());
    startGame(false);
    for (const auto& [index, status] : c.held) ASSERT_TRUE(gameLayer()->prepareItem(record(index, status).get()));
    // Each flag word gets a value of its own, and so does each book, so that two of them exchanged
    // in the save would be noticed.
    stage()->setFlags(0x10, 0x20, 0x30);
    stage()->setBookFlags({4, 3, 2, 1});
    stage()->setClearSecretEvent(true);

    gameLayer()->saveStageData();

    SavedStage expected;
    expected.index = StageLayer::kMonday;
    expected.clearSecretEvent = true;
    expected.itemFlag = 0x10;
    expected.eventFlag = 0x20;
    expected.storyFlag = 0x30;
    expected.books = {4, 3, 2, 1};
    expected.itemCount = c.count;
    expected.slots = c.slots;
    // The whole record is compared at once, so a value that the save forgets fails the test just
    // as a wrong one does.
    EXPECT_EQ(SavedStage::read(), expected);
}

// Items 9 and 2 are saved in the order in which they were given. A save sorted by number would put
// 2 in the first slot.
INSTANTIATE_TEST_SUITE_P(Inventories, SaveStageTest,
                         ::testing::Values(SaveCase{"Empty", {}, 0, {}},
                                           SaveCase{"TwoItemsInTheOrderTheyCame",
                                                    {{9, 0}, {2, 1}},
                                                    2,
                                                    {{{9, 0}, {2, 1}, {0, 0}, {0, 0}, {0, 0}}}}),
                         sw::test::CaseName());

TEST_F(GameLayerTest, ClearStageDataLeavesNoStageButKeepsSecretEventAndBooks)
{
    startGame(false);
    ASSERT_TRUE(gameLayer()->prepareItem(record(2, 1).get()));
    stage()->setFlags(1, 2, 3);
    stage()->setBookFlags({4, 3, 2, 1});
    stage()->setClearSecretEvent(true);
    // Writes a full stage first, so the clearing has something to remove in every part of the
    // save.
    gameLayer()->saveStageData();

    // Called on the class, without a game layer: it works on the saved data alone.
    GameLayer::clearStageData();

    // What is not set here is expected at its default, so items and flags must be gone. The index
    // -1 stands for no saved stage.
    SavedStage expected;
    expected.index = -1;
    expected.clearSecretEvent = true;
    expected.books = {4, 3, 2, 1};
    EXPECT_EQ(SavedStage::read(), expected);
}

TEST_F(GameLayerTest, GameEndTellsTheGameSceneWhetherTheStageIsClear)
{
    for (bool clear : {false, true}) {
        SCOPED_TRACE(clear ? "clear" : "not clear");
        startGame(false);
        // gameEnd takes no argument here; the game layer asks the stage for the outcome and passes
        // it to the game scene.
        stage()->setClear(clear);
        audio().clearCalls();
        gameLayer()->gameEnd();
        EXPECT_TRUE(game()->getIsGameOver());
        advanceFrames(150);  // the result follows after 2 s
        // Compares two truth values, so the ending music must play on a clear and must not play
        // otherwise. The shock sound on the next line is its opposite.
        EXPECT_EQ(audio().musicFile() == "BGM_Ending.mp3", clear);
        EXPECT_EQ(effectsPlayed("SE_Shock.mp3"), clear ? 0 : 1);
    }
}

}  // namespace
}  // namespace game_test
