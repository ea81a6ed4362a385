// Close-ups in the slot, their back buttons, and the nurse-call tablet.
#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/objects/Number.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "stage/StageTestSupport.h"

namespace {

// Checks the close-ups that share the stage's single slot: how they close, replace one another and
// keep touches from the scene below, and how the tablet in close-up 6 takes and judges an entry.
// The constants here are the tags of the tablet's function keys, while a symbol key has its symbol
// as tag. Tablet tests begin with startTablet(), which fills the key list before the close-up is
// opened. From there press() taps keys by tag, and the results are read from the stage's input
// array, the symbol nodes in the close-up, the recorded outcomes and the sounds.
constexpr int kDelete = 2000;
constexpr int kEnter = 1000;
constexpr int kBack = 3000;

// Refills the stage's own array in place. Without the removal, the values of one case would pile
// up behind those of the case before.
void fill(eng::Array* array, const std::vector<int>& values)
{
    array->removeAllObjects();
    for (int value : values) array->addObject(eng::Integer::create(value));
}

// The cast is unchecked, so the array must hold nothing but Integer objects.
std::vector<int> integers(const eng::Array* array)
{
    std::vector<int> values;
    for (const auto& value : *array) values.push_back(static_cast<eng::Integer*>(value.get())->getValue());
    return values;
}

class StageCloseUpTest : public StageTest {
protected:
    void SetUp() override
    {
        StageTest::SetUp();
        writePicture("nursecall_back.png", 16, 24);
        for (const char* name : {"main_call_back.png", "main_call_chara.png", "main_call_balloon.png",
                                 "main_call_word.png", "main_call_balloon_line.png"})
            writePicture(name, 20, 20);
        for (const char* name : {"main_call_btn_del.png", "main_call_btn_ok.png", "main_call_btn_back.png"})
            writePicture(name, 60, 30);
        for (int symbol : kKeys) writePicture(StageLayer::getFileNameForTablet(symbol), 40, 40);
    }

    // The keys go in before close-up 6 opens because opening shuffles this very array. Afterwards
    // getTabletKeys() gives the order on screen, no longer that of kKeys.
    TestStage* startTablet()
    {
        TestStage* stage = startPlaying(StageLayer::kMonday);
        fill(stage->getTabletKeys(), kKeys);
        stage->addPickUpLayer(6);
        return stage;
    }
    // Sets all three lists each time, empty ones included, so no answer of an earlier case can
    // still match.
    void setAnswers(const std::vector<int>& answer, const std::vector<int>& event, const std::vector<int>& bad)
    {
        fill(stage()->getTabletAnswer(), answer);
        fill(stage()->getTabletEventAnswer(), event);
        fill(stage()->getTabletBadEndingAnswer(), bad);
    }
    eng::MenuItem* key(int tag) const
    {
        return StageLayer::getMenuItem(stage()->getSubScene(), StageLayer::kTabletMenuTag, tag);
    }
    void press(const std::vector<int>& tags)
    {
        for (int tag : tags) tapNode(key(tag));
    }
    // Tags of the symbols shown on the balloon lines.
    std::vector<int> shownSymbols() const
    {
        std::vector<int> tags;
        // The n-th symbol has tag 2003 + n. The range runs two tags past the seven symbols an
        // entry can hold, so a surplus symbol would show up in the result.
        for (int tag = 2004; tag <= 2012; ++tag)
            if (stage()->getSubScene()->getChildByTag(tag)) tags.push_back(tag);
        return tags;
    }
    std::size_t soundsOf(const std::string& file)
    {
        std::size_t count = 0;
        for (const auto& call : audio().calls())
            if (call.name == "playEffect" && call.args.at(0) == file) ++count;
        return count;
    }
    eng::MenuItem* backButton() const
    {
        return StageLayer::getMenuItem(stage()->getSubScene(), StageLayer::kCloseMenuTag, StageLayer::kCloseItemTag);
    }

    // 24 symbols, which fill the tablet's four rows of six.
    static inline const std::vector<int> kKeys = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                                  13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 103};
};

TEST_F(StageCloseUpTest, BackButtonClosesWithItsSoundAndCodeClosesSilently)
{
    TestStage* stage = startPlaying(StageLayer::kMonday);
    stage->addPickUpLayer(1);
    ASSERT_TRUE(backButton());
    EXPECT_EQ(backButton()->getPosition(), eng::Point(160, 130));
    tapNode(backButton());
    EXPECT_FALSE(stage->getSubScene());
    EXPECT_EQ(stage->getPickupIndex(), 0);
    EXPECT_EQ(stage->getOldPickupIndex(), 1);
    EXPECT_EQ(soundsOf("SE_Button2.mp3"), 1u);

    stage->addPickUpLayer(2);
    stage->tapPickUpClose(nullptr);
    EXPECT_FALSE(stage->getSubScene());
    // Still the one sound from the tap above: closing with a null sender adds none.
    EXPECT_EQ(soundsOf("SE_Button2.mp3"), 1u);
    stage->tapPickUpClose(nullptr);  // nothing open: nothing happens
    // A second close must not touch the record either; if it did, the old index would no longer be
    // 2.
    EXPECT_EQ(stage->getOldPickupIndex(), 2);
}

TEST_F(StageCloseUpTest, LampAndCupboardCloseIntoTheirParentView)
{
    struct Case {
        int open;
        int returnsTo;
    };
    TestStage* stage = startPlaying(StageLayer::kThursday);
    // Close-up 28 comes last because the door checks after the loop look at the close-up 27 it
    // returns to.
    for (Case c : {Case{17, 16}, Case{18, 16}, Case{28, 27}}) {
        SCOPED_TRACE(c.open);
        stage->addPickUpLayer(c.open);
        tapNode(backButton());
        ASSERT_TRUE(stage->getSubScene());
        EXPECT_EQ(stage->getPickupIndex(), c.returnsTo);
    }
    // Back in close-up 27 from 28: its door stands open.
    eng::Node* closeUp = stage->getSubScene();
    // Item 125 is seen only with the door closed and item 124 only with it open, so the two swap
    // visibility between the two ways into 27.
    EXPECT_FALSE(StageLayer::getMenuItem(closeUp, StageLayer::kSceneMenuTag, 125)->isVisible());
    for (int tag : {124, 121, 119, 123})
        EXPECT_TRUE(StageLayer::getMenuItem(closeUp, StageLayer::kSceneMenuTag, tag)->isVisible()) << tag;

    // Close-up 27 is already showing with its door open, so this call has to build it anew for the
    // door to be closed.
    stage->addPickUpLayer(27);  // opened directly: closed door
    EXPECT_TRUE(StageLayer::getMenuItem(stage->getSubScene(), StageLayer::kSceneMenuTag, 125)->isVisible());
    EXPECT_FALSE(StageLayer::getMenuItem(stage->getSubScene(), StageLayer::kSceneMenuTag, 124)->isVisible());

    stage->addPickUpLayer(29);
    // Close-up 29 comes without the common back button.
    EXPECT_FALSE(stage->getSubScene()->getChildByTag(StageLayer::kCloseMenuTag));
}

TEST_F(StageCloseUpTest, OneCloseUpAtATime)
{
    TestStage* stage = startPlaying(StageLayer::kMonday);
    stage->addPickUpLayer(1);
    // Holds the first close-up so that its parent can still be asked for once the stage has
    // dropped it.
    eng::RefPtr<eng::Node> first(stage->getSubScene());
    stage->addPickUpLayer(2);
    EXPECT_FALSE(first->getParent());
    EXPECT_EQ(stage->getPickupIndex(), 2);
    EXPECT_EQ(stage->getOldPickupIndex(), 1);

    eng::Node* open = stage->getSubScene();
    // 1 and 29 open close-ups in these tests; 0 and 30 lie just beyond them. Such an index must
    // leave the open close-up alone, not merely fail to open a new one.
    for (int outside : {0, 30}) stage->addPickUpLayer(outside);
    EXPECT_EQ(stage->getPickupIndex(), 2);
    EXPECT_EQ(stage->getSubScene(), open);
}

TEST_F(StageCloseUpTest, OpenCloseUpTakesTheTouchesOfTheSceneBelow)
{
    TestStage* stage = startPlaying(StageLayer::kMonday);
    eng::Point sceneHotSpot(260, 300);  // hot spot 1 of scene 0, outside close-up 2's hot spots
    // Shows that the point hits a live hot spot while nothing covers it; otherwise the missing tap
    // further down would prove nothing.
    tap(sceneHotSpot);
    EXPECT_EQ(stage->taps, std::vector<int>{1});

    stage->addPickUpLayer(2);
    tap(sceneHotSpot);
    tapNode(StageLayer::getMenuItem(stage->getSubScene(), StageLayer::kSceneMenuTag, 5));
    tapNode(StageLayer::getMenuItem(stage, StageLayer::kMainMenuTag, StageLayer::kNextItemTag));
    // Of the three taps only the close-up's own hot spot 5 arrives; the scene's hot spot and the
    // next arrow stay silent.
    EXPECT_EQ(stage->taps, (std::vector<int>{1, 5}));
    EXPECT_FALSE(stage->isMoving());
}

TEST_F(StageCloseUpTest, TabletKeysFollowTheShuffledOrder)
{
    TestStage* stage = startTablet();
    const std::vector<int> order = integers(stage->getTabletKeys());
    EXPECT_NE(order, kKeys);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 6; ++c) {
            // The order fills the grid row by row: column 3 of row 2 takes entry 3 + 6 * 2 = 15
            // and sits at x = 33 + 153 = 186, y = 480 - 150 - 102 = 228.
            eng::MenuItem* item = key(order[static_cast<std::size_t>(c + 6 * r)]);
            ASSERT_TRUE(item);
            EXPECT_EQ(item->getPosition(), eng::Point(33 + 51.0f * c, 480 - 150 - 51.0f * r));
        }
    }
    for (int function : {kDelete, kEnter, kBack}) EXPECT_EQ(key(function)->getPosition().y, 480 - 355);
    // The tablet has its own back key in place of the common back button.
    EXPECT_FALSE(stage->getSubScene()->getChildByTag(StageLayer::kCloseMenuTag));

    // Leaves two symbols in the entry, so that finding it empty after the reopening means
    // something.
    press({order[0], order[1]});
    stage->addPickUpLayer(6);  // opened again: empty, in a new order
    EXPECT_TRUE(integers(stage->getTabletInput()).empty());
    EXPECT_TRUE(shownSymbols().empty());
    EXPECT_NE(integers(stage->getTabletKeys()), order);
}

TEST_F(StageCloseUpTest, TabletOutcomes)
{
    struct Case {
        std::vector<int> answer, event, bad, entry;
        const char* outcome;
    };
    // An entry has to match a list in both order and length: 1, 2, 3, 4 begins with the answer and
    // 3, 2, 1 holds the same symbols, yet both are NG. When the event and the bad ending share a
    // list, the event wins.
    const Case cases[] = {
        {{1, 2, 3}, {4, 5}, {6}, {1, 2, 3}, "OK"},
        {{1, 2, 3}, {4, 5}, {6}, {4, 5}, "Event"},
        {{1, 2, 3}, {4, 5}, {6}, {6}, "BadEnding"},
        {{1, 2, 3}, {4, 5}, {6}, {1, 2, 3, 4}, "NG"},
        {{1, 2, 3}, {4, 5}, {6}, {3, 2, 1}, "NG"},
        {{1, 2, 3}, {4, 5}, {6}, {}, "NG"},
        {{1, 2, 3}, {4, 5}, {4, 5}, {4, 5}, "Event"},
        {{103}, {}, {}, {103}, "OK"},
    };
    TestStage* stage = startTablet();
    for (const Case& c : cases) {
        setAnswers(c.answer, c.event, c.bad);
        // All cases run on one stage, and outcomes would otherwise add up across them.
        stage->outcomes.clear();
        press(c.entry);
        press({kEnter});
        EXPECT_EQ(stage->outcomes, std::vector<std::string>{c.outcome});
        // Enter empties the entry whatever the outcome, which lets the next case start without
        // opening the tablet again.
        EXPECT_TRUE(integers(stage->getTabletInput()).empty());
        EXPECT_TRUE(shownSymbols().empty());
    }
}

TEST_F(StageCloseUpTest, TabletTakesSevenSymbolsAndDeletesTheLast)
{
    TestStage* stage = startTablet();
    press({1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(integers(stage->getTabletInput()), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(shownSymbols(), (std::vector<int>{2004, 2005, 2006, 2007, 2008, 2009, 2010}));
    eng::Node* seventh = stage->getSubScene()->getChildByTag(2010);
    EXPECT_EQ(seventh->getPictureName(), "main_word_07.png");
    // Symbols stand 0.45 * 52 = 23.4 apart from x = 128.5, so the seventh is at 128.5 + 140.4 =
    // 268.9.
    EXPECT_FLOAT_EQ(seventh->getPosition().x, 128.5f + 0.45f * 52 * 6);
    EXPECT_FLOAT_EQ(seventh->getPosition().y, 480 - 95);
    EXPECT_FLOAT_EQ(seventh->getScaleX(), 0.45f);
    EXPECT_FLOAT_EQ(seventh->getScaleY(), 0.65f);
    // The eighth key clicks although its symbol was refused.
    EXPECT_EQ(soundsOf("SE_Btn_tab.mp3"), 8u);

    // Five deletions from seven symbols leave 1 and 2.
    press({kDelete, kDelete, kDelete, kDelete, kDelete});
    press({9, 103});
    EXPECT_EQ(integers(stage->getTabletInput()), (std::vector<int>{1, 2, 9, 103}));
    press({kDelete});
    EXPECT_EQ(integers(stage->getTabletInput()), (std::vector<int>{1, 2, 9}));
    EXPECT_EQ(shownSymbols(), (std::vector<int>{2004, 2005, 2006}));
    // The third place held symbol 3 earlier, so its picture has to follow the new entry.
    EXPECT_EQ(stage->getSubScene()->getChildByTag(2006)->getPictureName(), "main_word_09.png");

    // Three symbols are left, so the fourth deletion meets an empty entry and must do nothing.
    press({kDelete, kDelete, kDelete, kDelete});  // one more than entered
    EXPECT_TRUE(integers(stage->getTabletInput()).empty());
    EXPECT_TRUE(shownSymbols().empty());
}

TEST_F(StageCloseUpTest, TabletBackKeyClosesWithoutTheButtonSound)
{
    TestStage* stage = startTablet();
    // Drops the sounds made so far, so the counts below belong to the back key alone.
    audio().clearCalls();
    press({kBack});
    EXPECT_FALSE(stage->getSubScene());
    EXPECT_EQ(stage->getPickupIndex(), 0);
    EXPECT_EQ(soundsOf("SE_Btn_tab.mp3"), 1u);
    EXPECT_EQ(soundsOf("SE_Button2.mp3"), 0u);
}

TEST_F(StageCloseUpTest, TabletHangsFromTheTopOfTallScreens)
{
    eng::Director& director = eng::Director::instance();
    // A 640 by 1136 frame at a fixed width of 320 gives a height of 1136 / 2 = 568. It is set
    // before the tablet is built, since the keys are placed from the top edge.
    director.setFrameSize({640, 1136});
    director.setDesignResolutionSize(320, 480, eng::ResolutionPolicy::FixedWidth);
    TestStage* stage = startTablet();
    // 568 - 355 = 213, and in the next check 568 - 150 = 418: each 88 higher than on a screen of
    // 480.
    EXPECT_EQ(key(kEnter)->getPosition(), eng::Point(176.5f, 213));
    EXPECT_EQ(key(integers(stage->getTabletKeys())[0])->getPosition(), eng::Point(33, 418));
}

}  // namespace
