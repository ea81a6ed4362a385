// Wednesday's story outside the room's hot spots: the shop's offers and
// the counter, the secret magazine, the items' first closings and the
// second tutorial, conversation ends and their save points, the skips, the
// opening, the resume rules and the bad ending.
#include <gtest/gtest.h>

#include "app/LaunchSettings.h"
#include "engine/director/Director.h"
#include "engine/objects/Number.h"
#include "game/TutorialLayer.h"
#include "engine/ui/Menu.h"
#include "game/GameLayer.h"
#include "game/HelloWorld.h"
#include "item/ItemInfo.h"
#include "item/ItemLayer.h"
#include "save/PrivateUserDefault.h"
#include "stage_wednesday/WednesdayFixture.h"
#include "support/CaseName.h"

namespace {

using wednesday_test::PrintTo;
using W = Stage3Layer;

// Puts a Stage3Layer into a chosen state, mostly through continueDay with event flags, an item
// flag and held items, then taps hot spots or calls the stage's conversation methods directly. The
// outcome is read from the recorded conversations, the items held, the event flags and what
// PrivateUserDefault has stored. Tests that must tie a save to one step call clearStageData just
// before it, so that an older save can't satisfy the check. Delayed steps are reached by advancing
// time with play, often once to just before the expected moment and once past it. The
// parameterised suites hold the day's rules as tables, one row for each case.
class WednesdayStoryTest : public WednesdayFixture {};

// In the shop with the shopping list looked at.
const std::vector<W::_EventFlagBit> kInTheShop{W::kEventDoorTried, W::kEventDoorKeyClosed, W::kEventSheetDialOpened,
                                               W::kEventDoorUnlocked, W::kEventWalkedToShop,
                                               W::kEventShoppingListClosed};

// ---- the shop's offers

struct OfferCase {
    // Tag of the hot spot to tap; it also names the case in the test output.
    int tag;
    int scene;
    // The flowers (item 14) are offered inside a close-up of scene 6, which has to be opened
    // before their hot spots can be found; fruit and magazines are tapped in scene 7 itself.
    int openCloseUp;  // 0: in the scene
    int item;
    // The variant the tap must give. Each variant is a status of the same item, so choosing
    // another one changes the status and not the item id.
    int status;
};

// GoogleTest finds this overload by argument type and prints the tag for a failing case instead of
// the struct's raw bytes.
void PrintTo(const OfferCase& c, std::ostream* out)
{
    *out << "tag " << c.tag;
}

class OfferTest : public WednesdayFixture, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(OfferTest, ReplacesTheVariantHeld)
{
    // The status held beforehand is always one away from the expected one: 20, 27 and 33 step
    // down, the rest step up. Tag 87 expects 27 and starts from 26, tag 82 expects 22 and starts
    // from 23. The status check below can therefore pass only if the tap changed something.
    const OfferCase& c = GetParam();
    // Another variant of the same item is held already.
    const int otherStatus = c.status == 20 || c.status == 27 || c.status == 33 ? c.status - 1 : c.status + 1;
    ASSERT_TRUE(continueDay(kInTheShop, 0, {{13}, {c.item, otherStatus}}));
    stage()->moveScene(static_cast<_SceneIndexs>(c.scene), false);
    if (c.openCloseUp) stage()->addPickUpLayer(c.openCloseUp);
    // Stops the case here if the scene or close-up doesn't hold the hot spot, before the tap
    // relies on it.
    ASSERT_NE(hotSpot(c.tag), nullptr);

    tapHotSpot(c.tag);

    ASSERT_NE(held(c.item), nullptr);
    EXPECT_EQ(held(c.item)->getStatus(), c.status);
    // The shopping list and the chosen item make two. A tap that added the new variant beside the
    // old one would give three.
    EXPECT_EQ(items()->getItems()->count(), 2u) << "one variant of each item at a time";
    // The item just taken is the one on show, which is why the tests that follow can close its
    // frame straight after a tap.
    EXPECT_EQ(items()->getShowItemId(), c.item);
    EXPECT_TRUE(talks().empty());
}

// Tag 89 gives its magazine here only while the weekday setting isn't 2: these events don't
// include kEventSecretSeen, and with weekday 2 the tap would start conversation 201 instead, as
// SecretOfferTest shows.
INSTANTIATE_TEST_SUITE_P(
    Wednesday, OfferTest,
    ::testing::Values(OfferCase{74, 6, 21, 14, 21}, OfferCase{75, 6, 22, 14, 15}, OfferCase{76, 6, 22, 14, 16},
                      OfferCase{77, 6, 22, 14, 17}, OfferCase{78, 6, 22, 14, 18}, OfferCase{79, 6, 22, 14, 19},
                      OfferCase{80, 6, 22, 14, 20}, OfferCase{82, 7, 0, 15, 22}, OfferCase{83, 7, 0, 15, 23},
                      OfferCase{84, 7, 0, 15, 24}, OfferCase{85, 7, 0, 15, 25}, OfferCase{86, 7, 0, 15, 26},
                      OfferCase{87, 7, 0, 15, 27}, OfferCase{88, 7, 0, 16, 29}, OfferCase{89, 7, 0, 16, 31},
                      OfferCase{90, 7, 0, 16, 28}, OfferCase{91, 7, 0, 16, 30}, OfferCase{92, 7, 0, 16, 33},
                      OfferCase{93, 7, 0, 16, 32}),
    [](const auto& info) { return "Tag" + std::to_string(info.param.tag); });

TEST_F(WednesdayStoryTest, EachNewVariantIsSavedWhenItsFrameIsClosed)
{
    // Bit 2 is the one the shopping list's first closing sets (see the FirstClosingTest table), so
    // the day starts with that closing already done.
    ASSERT_TRUE(continueDay(kInTheShop, 1 << 2, {{13}}));
    stage()->moveScene(kSceneIndex7, false);
    gameLayer()->clearStageData();
    // Both tags offer item 15, with statuses 22 and 23. The second pass shows that a changed
    // variant is saved even though this item's first closing is already over.
    for (int tag : {82, 83}) {
        tapHotSpot(tag);
        items()->tapItemFrameClose(nullptr, false);
        // Index 1 is the item after the shopping list, which was held first. The second variant
        // takes the place of the first, so the index stays the same in both passes.
        eng::RefPtr<ItemInfo> saved(PrivateUserDefault::getCurrentItemInfo(1));
        ASSERT_TRUE(saved) << "tag " << tag;
        EXPECT_EQ(saved->getStatus(), held(15)->getStatus());
        // Without this the second pass could find the first pass's save and succeed without a new
        // one.
        gameLayer()->clearStageData();
        play(0.5f);  // the frame's closing
    }
    EXPECT_TRUE(talks().empty());
}

// ---- the secret magazine (tag 89)

struct SecretCase {
    const char* name;
    // Counted from Monday as 0, so 2 is Wednesday and 6 is Sunday.
    int weekday;
    // Whether kEventSecretSeen is already set when the day is continued.
    bool seen;
    bool secret;  // 201 instead of the magazine
};

class SecretOfferTest : public WednesdayFixture, public ::testing::WithParamInterface<SecretCase> {};

// The secret needs both conditions: weekday 2 and kEventSecretSeen not yet set. If either fails,
// tag 89 hands over its magazine like any other offer.
TEST_P(SecretOfferTest, OnlyARealWednesdayTellsItOnce)
{
    const SecretCase& c = GetParam();
    LaunchSettings::current().weekday = c.weekday;
    std::vector<W::_EventFlagBit> events = kInTheShop;
    if (c.seen) events.push_back(W::kEventSecretSeen);
    ASSERT_TRUE(continueDay(events, 0, {{13}}));
    stage()->moveScene(kSceneIndex7, false);

    tapHotSpot(89);

    // A lastTalk of 0 stands for no conversation at all.
    EXPECT_EQ(lastTalk(), c.secret ? 201 : 0);
    // In the secret case the tap leaves the player without a magazine; it is handed over when
    // conversation 201 ends, which the next test covers.
    EXPECT_EQ(held(16) != nullptr, !c.secret);
}

INSTANTIATE_TEST_SUITE_P(Wednesday, SecretOfferTest,
                         ::testing::Values(SecretCase{"OnAWednesday", 2, false, true},
                                           SecretCase{"OnAWednesdayOnceSeen", 2, true, false},
                                           SecretCase{"OnAThursday", 3, false, false},
                                           SecretCase{"OnASunday", 6, false, false}),
                         sw::test::CaseName());

TEST_F(WednesdayStoryTest, SecretEventGivesTheTravelMagazineInPlaceOfTheOneHeld)
{
    ASSERT_TRUE(continueDay(kInTheShop, 0, {{13}, {16, 32}}));
    gameLayer()->clearStageData();
    // Ending the conversation directly bypasses the tap, so this test doesn't depend on the
    // weekday setting.
    stage()->endConversation(201);
    EXPECT_TRUE(stage()->isClearSecretEvent());
    EXPECT_TRUE(hasEvent(W::kEventSecretSeen));
    ASSERT_NE(held(16), nullptr);
    // 31 is the variant tag 89 offers on other days, so both ways lead to the same magazine. It
    // replaces the 32 held at the start, which keeps the count at two.
    EXPECT_EQ(held(16)->getStatus(), 31);
    EXPECT_EQ(items()->getItems()->count(), 2u);
    EXPECT_TRUE(PrivateUserDefault::getCurrentStageClearSecretEvent()) << "saved with the stage";
}

// ---- the counter (tag 70)

struct HandInCase {
    const char* name;
    // Pairs of item and status, added after the shopping list that every case holds.
    std::vector<HeldItem> held;  // besides the shopping list
    int talk;  // 0: the bad ending
};

class HandInTest : public WednesdayFixture, public ::testing::WithParamInterface<HandInCase> {};

TEST_P(HandInTest, AnswersWhatIsHeld)
{
    const HandInCase& c = GetParam();
    std::vector<HeldItem> held{{13}};
    held.insert(held.end(), c.held.begin(), c.held.end());
    ASSERT_TRUE(continueDay(kInTheShop, 0, held));
    // Drops whatever was recorded while the day was being set up, so the exact comparison below
    // sees the counter's answer alone.
    forgetTalks();

    tapHotSpot(70);

    // The bad ending is decided at the tap itself, while its first conversation follows later.
    EXPECT_EQ(stage()->isBadClear(), c.talk == 0);
    if (c.talk) {
        EXPECT_EQ(talks(), std::vector<int>{c.talk});
        EXPECT_TRUE(stage()->isInGame()) << "play goes on";
    } else {
        EXPECT_TRUE(talks().empty());
        // Conversation 30000 comes after a delay: nothing has been said right after the tap, and
        // it has started by 1.1 seconds.
        play(1.1f);
        EXPECT_EQ(lastTalk(), 30000);
    }
}

// The rows fix the order of the rules. Black flowers (14 with status 21) come first: alone they
// give the bad ending and not 3010, and the right fruit and magazine don't prevent it. Next, any
// of the three items not held gives 3010. With all three held, only 15, 23 and 32 together give
// 6001; one wrong status is enough for 3011.
INSTANTIATE_TEST_SUITE_P(
    Wednesday, HandInTest,
    ::testing::Values(HandInCase{"NothingChosen", {}, 3010},
                      HandInCase{"BlackFlowersAlone", {{14, 21}}, 0},
                      HandInCase{"BlackFlowersWithTheRightOthers", {{14, 21}, {15, 23}, {16, 32}}, 0},
                      HandInCase{"FruitMissing", {{14, 15}, {16, 32}}, 3010},
                      HandInCase{"MagazineMissing", {{14, 15}, {15, 23}}, 3010},
                      HandInCase{"WrongFruit", {{14, 15}, {15, 22}, {16, 32}}, 3011},
                      HandInCase{"WrongFlowers", {{14, 16}, {15, 23}, {16, 32}}, 3011},
                      HandInCase{"TravelMagazineIsWrong", {{14, 15}, {15, 23}, {16, 31}}, 3011},
                      HandInCase{"AllAsTheListSays", {{14, 15}, {15, 23}, {16, 32}}, 6001}),
    sw::test::CaseName());

TEST_F(WednesdayStoryTest, TheListsEndClearsTheDay)
{
    ASSERT_TRUE(continueDay(kInTheShop));
    // Handing in the right items only starts 6001 and leaves the stage in play; the day is cleared
    // when that conversation ends.
    stage()->endConversation(6001);
    EXPECT_TRUE(stage()->isClear());
    EXPECT_FALSE(stage()->isInGame());
    EXPECT_FALSE(sceneTouchesOn());
    EXPECT_TRUE(HelloWorld::sharedHelloWorldLayer()->getIsGameOver());
}

// ---- the bad ending

TEST_F(WednesdayStoryTest, BadEndingIsQuietSavedAndEndsTheGame)
{
    ASSERT_TRUE(continueDay(kInTheShop));
    stage()->badClear();
    EXPECT_TRUE(stage()->isBadClear());
    EXPECT_FALSE(stage()->isInGame());
    EXPECT_EQ(audio().musicFile(), "BGM_Stage5.mp3");
    EXPECT_TRUE(audio().playingEffects().empty()) << "no effect on Wednesday";
    EXPECT_EQ(PrivateUserDefault::getCurrentStageIndex(), StageLayer::kWednesday) << "the bad ending saves";
    // Each of the two conversations has its own delay, and the second is asked for only after the
    // first has ended. The game is over once 30001 ends.
    play(1.1f);
    ASSERT_EQ(lastTalk(), 30000);
    stage()->endConversation(30000);
    play(1.1f);
    ASSERT_EQ(lastTalk(), 30001);
    stage()->endConversation(30001);
    EXPECT_TRUE(HelloWorld::sharedHelloWorldLayer()->getIsGameOver());
}

// ---- items: first closings

struct ClosingCase {
    const char* name;
    int item;
    int status;
    int talk;  // 0: saved instead
    // Set only in the cases that start a conversation; the others leave no event behind.
    int event;  // -1: none
    // Bit in the stage's item flag that records the first closing. In this table it is the item id
    // less 11, so item 12 uses bit 1 and item 16 uses bit 5.
    int itemBit;
};

class FirstClosingTest : public WednesdayFixture, public ::testing::WithParamInterface<ClosingCase> {};

TEST_P(FirstClosingTest, TalksOrSavesOnceAndMarksTheItem)
{
    const ClosingCase& c = GetParam();
    ASSERT_TRUE(continueDay({W::kEventDoorTried}));
    eng::RefPtr<ItemInfo> item(ItemInfo::create(c.item, c.status));
    stage()->getItem(item.get());
    // Taking the item may not count as the save looked for below, so the stored stage is cleared
    // between taking it and closing its frame.
    gameLayer()->clearStageData();

    items()->tapItemFrameClose(nullptr, false);
    EXPECT_EQ(lastTalk(), c.talk);
    if (c.event >= 0) {
        EXPECT_TRUE(StageLayer::isBitSet(stage()->getEventFlag(), c.event));
    }
    // Compared as a whole value, so the closing must set this bit and no other.
    EXPECT_EQ(stage()->getItemFlag(), 1 << c.itemBit);
    // A closing either talks or saves, not both. Where it talks, the save comes when the
    // conversation ends: 5120 and 5130 are both save points in SavePointTest.
    EXPECT_EQ(PrivateUserDefault::getCurrentStageIndex() == StageLayer::kWednesday, c.talk == 0);

    forgetTalks();
    // The item's bit is set by now, so this second closing must take the quiet path.
    items()->showItemFrame(c.item, true, false);
    items()->tapItemFrameClose(nullptr, false);
    EXPECT_TRUE(talks().empty()) << "opening and closing it again is no news";
}

INSTANTIATE_TEST_SUITE_P(Wednesday, FirstClosingTest,
                         ::testing::Values(ClosingCase{"DoorKey", 12, 0, 5120, W::kEventDoorKeyClosed, 1},
                                           ClosingCase{"ShoppingList", 13, 0, 5130, W::kEventShoppingListClosed, 2},
                                           ClosingCase{"Flowers", 14, 15, 0, -1, 3},
                                           ClosingCase{"Fruit", 15, 22, 0, -1, 4},
                                           ClosingCase{"Magazine", 16, 33, 0, -1, 5}),
                         sw::test::CaseName());

TEST_F(WednesdayStoryTest, ShoppingListsTalkEndsInTheSecondTutorialWhoseCloseSaves)
{
    ASSERT_TRUE(continueDay(kInTheShop));
    stage()->endConversation(5130);
    HelloWorld* game = HelloWorld::sharedHelloWorldLayer();
    auto* tutorial = dynamic_cast<TutorialLayer*>(game->getChildByTag(HelloWorld::kTagTutorial));
    ASSERT_NE(tutorial, nullptr);
    // The stage has to be the delegate to learn that the tutorial was closed, and closing it is
    // what saves here.
    EXPECT_EQ(tutorial->getDelegate(), stage());
    // The end of 5130 is a save point itself. Clearing after it makes the check below prove the
    // save made by closeTutorial.
    gameLayer()->clearStageData();
    stage()->closeTutorial(tutorial);
    EXPECT_EQ(PrivateUserDefault::getCurrentStageIndex(), StageLayer::kWednesday);
}

// ---- conversation ends: which save the day

struct SaveCase {
    const char* name;
    int conversation;
    bool saves;
};

class SavePointTest : public WednesdayFixture, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SavePointTest, SavesAtItsCheckpoints)
{
    ASSERT_TRUE(continueDay({W::kEventDoorTried}));
    gameLayer()->clearStageData();
    // Confirms that a cleared store reads as -1, so a later kWednesday can only come from the
    // conversation's end.
    ASSERT_EQ(PrivateUserDefault::getCurrentStageIndex(), -1);
    stage()->endConversation(GetParam().conversation);
    EXPECT_EQ(PrivateUserDefault::getCurrentStageIndex() == StageLayer::kWednesday, GetParam().saves);
}

INSTANTIATE_TEST_SUITE_P(Wednesday, SavePointTest,
                         ::testing::Values(SaveCase{"SecretEvent", 201, true}, SaveCase{"DoorTried", 1410, true},
                                           SaveCase{"SheetLockOpened", 1641, true}, SaveCase{"DoorKey", 5120, true},
                                           SaveCase{"KeyInTheDoor", 5121, true}, SaveCase{"ShoppingList", 5130, true},
                                           SaveCase{"OneLine", 301, false}, SaveCase{"ShopWelcome", 3000, false},
                                           SaveCase{"WrongSheetCode", 1642, false},
                                           SaveCase{"ItemMissing", 3010, false},
                                           SaveCase{"WrongCombination", 3011, false}),
                         sw::test::CaseName());

// ---- skipping

struct SkipCase {
    const char* name;
    int conversation;
    std::vector<W::_EventFlagBit> events;
    // Whether the skip is offered. The answer depends on event flags, not on a record of the
    // conversations played.
    bool skippable;
};

class SkipRuleTest : public WednesdayFixture, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(SkipRuleTest, OffersTheSkipOnlyWhenHeardBefore)
{
    ASSERT_TRUE(continueDay(GetParam().events));
    EXPECT_EQ(stage()->isSkipConversation(GetParam().conversation), GetParam().skippable);
}

// 1410 becomes skippable with kEventDoorTried. 3000 needs more than that event and is skippable
// with kInTheShop, which includes the closed shopping list. 6001 stays unskippable even then.
INSTANTIATE_TEST_SUITE_P(Wednesday, SkipRuleTest,
                         ::testing::Values(SkipCase{"DoorFirstTime", 1410, {}, false},
                                           SkipCase{"DoorAgain", 1410, {W::kEventDoorTried}, true},
                                           SkipCase{"WelcomeBeforeTheList", 3000, {W::kEventDoorTried}, false},
                                           SkipCase{"WelcomeAfterTheList", 3000, kInTheShop, true},
                                           SkipCase{"ListRight", 6001, kInTheShop, false}),
                         sw::test::CaseName());

TEST_F(WednesdayStoryTest, SkippedConversationsActAsTheirEnds)
{
    ASSERT_TRUE(continueDay({}));
    stage()->skipConversation(1410);
    EXPECT_TRUE(hasEvent(W::kEventDoorTried));
    stage()->skipConversation(3000);
    EXPECT_NE(held(13), nullptr);
    // Taken after the first two skips, which do change the state, so that the comparison covers
    // 1420 and 5130 alone.
    const int flags = stage()->getEventFlag();
    stage()->skipConversation(1420);
    stage()->skipConversation(5130);
    EXPECT_EQ(stage()->getEventFlag(), flags);
    // Here skipping differs from ending: endConversation(5130) opens the second tutorial, while
    // skipping 5130 doesn't.
    EXPECT_EQ(HelloWorld::sharedHelloWorldLayer()->getChildByTag(HelloWorld::kTagTutorial), nullptr);
    // Kept for last because it clears the day.
    stage()->skipConversation(6001);
    EXPECT_TRUE(stage()->isClear());
}

// ---- the lists every stage fills (the tablet and the panel are never
// opened on Wednesday)

std::vector<int> integers(eng::Array* array)
{
    std::vector<int> out;
    // A null array gives an empty vector, so a list that was not created shows up as a failed
    // comparison and not as a crash.
    for (std::size_t n = 0; array && n < array->count(); ++n)
        out.push_back(dynamic_cast<eng::Integer*>(array->objectAtIndex(n))->getValue());
    return out;
}

TEST_F(WednesdayStoryTest, FillsTheTabletAndPanelLists)
{
    ASSERT_TRUE(continueDay({}));
    EXPECT_EQ(integers(stage()->getTabletKeys()),
              (std::vector<int>{35, 6, 10, 111, 27, 1, 11, 12, 13, 14, 15, 16, 21, 22, 50, 28, 9, 52, 8, 7, 5, 4, 3, 2}));
    // A single -1 fills each of the three tablet answer lists.
    EXPECT_EQ(integers(stage()->getTabletAnswer()), std::vector<int>{-1});
    EXPECT_EQ(integers(stage()->getTabletEventAnswer()), std::vector<int>{-1});
    EXPECT_EQ(integers(stage()->getTabletBadEndingAnswer()), std::vector<int>{-1});
    EXPECT_EQ(integers(stage()->getPanelAnswer()),
              (std::vector<int>{1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1}));
}

// ---- the opening and the continued game

TEST_F(WednesdayStoryTest, OpeningLeadsToPlayWithoutATutorial)
{
    // The opening's first conversation (10000) is asked for as the game
    // scene shows, before the recorder is in place.
    ASSERT_TRUE(startNewDay());
    EXPECT_EQ(audio().musicFile(), "BGM_Stage5.mp3");
    EXPECT_FALSE(stage()->isInGame());
    stage()->endConversation(10000);
    // 3.4 and then 0.2 seconds bracket the moment: nothing has been said at 3.4, and 10001 has
    // started by 3.6.
    play(3.4f);
    EXPECT_TRUE(talks().empty());
    play(0.2f);
    EXPECT_EQ(lastTalk(), 10001);
    EXPECT_EQ(audio().musicFile(), "BGM_Hospital.mp3");
    EXPECT_EQ(stage()->getChapterLayer(), nullptr) << "the chapter picture is gone";
    stage()->endConversation(10001);
    EXPECT_TRUE(stage()->isInGame());
    EXPECT_TRUE(sceneTouchesOn());
    EXPECT_EQ(stage()->getSceneIndex(), 0);
    EXPECT_EQ(PrivateUserDefault::getCurrentStageIndex(), StageLayer::kWednesday) << "play starts saved";
    // Gives a delayed conversation or tutorial time to appear, so the two checks after it mean
    // something.
    play(1.0f);
    EXPECT_EQ(lastTalk(), 10001) << "nothing more is said";
    EXPECT_EQ(HelloWorld::sharedHelloWorldLayer()->getChildByTag(HelloWorld::kTagTutorial), nullptr);
}

TEST_F(WednesdayStoryTest, SkippedOpeningStartsPlayAfterThreeAndAHalfSeconds)
{
    ASSERT_TRUE(startNewDay());
    stage()->skipPrologue();
    play(3.4f);
    // The skip doesn't shorten this wait: as in the full opening, the change falls between 3.4 and
    // 3.6 seconds, but play then begins without the test ending 10001.
    EXPECT_FALSE(stage()->isInGame());
    play(0.2f);
    EXPECT_TRUE(stage()->isInGame());
    EXPECT_EQ(stage()->getSceneIndex(), 0);
    EXPECT_EQ(audio().musicFile(), "BGM_Hospital.mp3");
    EXPECT_EQ(stage()->getChapterLayer(), nullptr);
}

struct ResumeCase {
    const char* name;
    std::vector<W::_EventFlagBit> events;
    int scene;
    const char* music;
    // True when the walk has happened but the list's first closing hasn't, so conversation 3000
    // must be heard again.
    bool welcomeAgain;
};

class ResumeTest : public WednesdayFixture, public ::testing::WithParamInterface<ResumeCase> {};

// No save point falls between the walk and the list's first closing; the
// rule for a day saved there is tested here directly.
TEST_P(ResumeTest, ComesBackWhereTheDayWas)
{
    const ResumeCase& c = GetParam();
    ASSERT_TRUE(continueDay(c.events));
    EXPECT_EQ(stage()->getSceneIndex(), c.scene);
    EXPECT_EQ(audio().musicFile(), c.music);
    // The welcome starts about one second into a resume, as the last test shows, so it must
    // already be recorded when continueDay returns.
    EXPECT_EQ(talks(), c.welcomeAgain ? std::vector<int>{3000} : std::vector<int>{});
    // Touches stay off until the repeated welcome has ended; otherwise the player could act in the
    // shop before holding the list.
    EXPECT_EQ(sceneTouchesOn(), !c.welcomeAgain);
    if (c.welcomeAgain) {
        stage()->endConversation(3000);
        EXPECT_TRUE(sceneTouchesOn());
        EXPECT_NE(held(13), nullptr) << "the list is handed over again";
    }
}

// kEventWalkedToShop decides the scene and the music: 6 with the ambience track, or 0 without it.
// kEventShoppingListClosed then decides whether the welcome is repeated.
INSTANTIATE_TEST_SUITE_P(
    Wednesday, ResumeTest,
    ::testing::Values(ResumeCase{"InTheRoom", {W::kEventDoorTried, W::kEventDoorUnlocked}, 0, "BGM_Hospital.mp3", false},
                      ResumeCase{"AfterTheWalkBeforeTheList",
                                 {W::kEventDoorTried, W::kEventDoorUnlocked, W::kEventWalkedToShop},
                                 6,
                                 "BGM_Hospital_with_Amb.mp3",
                                 true},
                      ResumeCase{"InTheShop", kInTheShop, 6, "BGM_Hospital_with_Amb.mp3", false}),
    sw::test::CaseName());

TEST_F(WednesdayStoryTest, WelcomeAfterTheWalkComesOneSecondIntoTheResume)
{
    PrivateUserDefault::setCurrentStageIndex(StageLayer::kWednesday);
    // Events are stored as bit positions in one integer, hence the shifts. The walk is set without
    // the closed list, the combination that brings the welcome back.
    PrivateUserDefault::setCurrentStageEventFlag((1 << W::kEventDoorTried) | (1 << W::kEventWalkedToShop));
    eng::Scene* scene = HelloWorld::scene(kGameModeNormal, StageLayer::kWednesday, true);
    ASSERT_NE(scene, nullptr);
    eng::Director::instance().runWithScene(scene);
    auto* wednesday = dynamic_cast<Stage3Layer*>(HelloWorld::sharedHelloWorldLayer()->getGameLayer()->getStageLayer());
    ASSERT_NE(wednesday, nullptr);
    // The scene is built by hand and the recorder attached before any time is played, so the
    // silence before the welcome can be observed as well as the welcome itself.
    TalkRecorder recorder;
    wednesday->setConversationDelegate(&recorder);
    play(0.9f);
    EXPECT_TRUE(recorder.started.empty());
    play(0.2f);
    EXPECT_EQ(recorder.started, std::vector<int>{3000});
}

}  // namespace
