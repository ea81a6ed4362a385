/*
 * Runs a TableView inside a live director scene and checks its offsets, its visible cells and the
 * calls it makes to its data source and delegate. CellList plays both of those roles: it supplies
 * the cells and records the requests and events that the tests compare. The fixture builds the
 * table and scene for each test, sends touches through the director's dispatcher and moves time on
 * by calling mainLoop with a fixed step. Gestures and animations are therefore measured in whole
 * frames, and a test has to step frames before it can expect timed movement.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/ui/TableView.h"

namespace {

// The fixed step turns durations into frame counts: 0.5 s is 30 frames and 0.1 s is 6.
constexpr float kFrame = 1.0f / 60;

// A list of equal cells that writes down what the table asks and tells.
class CellList : public eng::TableViewDataSource, public eng::TableViewDelegate {
public:
    unsigned count = 5;
    eng::Size cellSize{100, 50};
    int cellsMade = 0;
    std::vector<unsigned> asked;
    std::vector<std::string> events;
    int scrolls = 0;

    eng::Size cellSizeForTable(eng::TableView*) override { return cellSize; }
    unsigned numberOfCellsInTableView(eng::TableView*) override { return count; }
    // Every request is logged, but cellsMade grows only when the table has no cell to hand back.
    // Comparing the two shows whether scrolling reuses cells or creates new ones.
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, unsigned idx) override
    {
        asked.push_back(idx);
        if (eng::TableViewCell* reused = table->dequeueCell()) return reused;
        ++cellsMade;
        return eng::TableViewCell::create();
    }
    void tableCellTouched(eng::TableView*, eng::TableViewCell* cell) override { note("touched", cell); }
    void tableCellHighlight(eng::TableView*, eng::TableViewCell* cell) override { note("highlight", cell); }
    void tableCellUnhighlight(eng::TableView*, eng::TableViewCell* cell) override { note("unhighlight", cell); }
    void scrollViewDidScroll(eng::ScrollView*) override { ++scrolls; }

private:
    // Joins the event name and the cell index, such as "highlight2", so one vector comparison
    // checks kind, cell and order together.
    void note(const char* what, eng::TableViewCell* cell) { events.push_back(what + std::to_string(cell->getIdx())); }
};

// A horizontal 320 x 50 list at (0, 100) in the running scene.
class TableViewTest : public ::testing::Test {
protected:
    static constexpr float kRowY = 125;  // a touch height inside the list

    // The director is a singleton shared by all tests, so its scale, pause and animation state are
    // set again here before the scene starts.
    void SetUp() override
    {
        eng::Director& director = eng::Director::instance();
        director.setContentScaleFactor(1);
        director.resume();
        director.startAnimation();
        eng::Scene* scene = eng::Scene::create();
        table = eng::TableView::create(&cells, {320, 50});
        ASSERT_NE(table, nullptr);
        table->setDirection(eng::ScrollViewDirection::Horizontal);
        table->setDelegate(&cells);
        table->setPosition(0, 100);
        scene->addChild(table);
        director.runWithScene(scene);
    }
    // TearDown runs before the fixture's members are destroyed, so the director ends while cells,
    // which the table was given as source and delegate, still exists.
    void TearDown() override { eng::Director::instance().end(); }

    static void frames(int count)
    {
        for (int i = 0; i < count; ++i) eng::Director::instance().mainLoop(kFrame);
    }
    static eng::TouchDispatcher& touches() { return eng::Director::instance().getTouchDispatcher(); }
    void tap(float x)
    {
        touches().touchBegan(1, {x, kRowY});
        touches().touchEnded(1, {x, kRowY});
    }
    std::vector<unsigned> shownIndices() const
    {
        std::vector<unsigned> indices;
        for (eng::TableViewCell* cell : table->visibleCells()) indices.push_back(cell->getIdx());
        return indices;
    }

    CellList cells;
    eng::TableView* table = nullptr;  // owned by the scene
};

TEST_F(TableViewTest, ContainerLimitsFollowViewContentInsetsAndZoom)
{
    struct Case {
        const char* name;
        unsigned count;
        eng::ScrollInsets insets;
        float zoom;
        float minX, maxX, minY;
    };
    // The lower x limit is the view width less the zoomed content width, less the inset: 320 - 500
    // - 110 = -290 for the centred case. Two cells fill only 200 of 320 points, and there both
    // limits are 0, so short content cannot move.
    const Case cases[] = {
        {"longer than the view", 5, {}, 1, 320 - 500, 0, 0},
        {"shorter than the view", 2, {}, 1, 0, 0, 0},
        // Insets of half the view less half a cell let each end cell reach the centre.
        {"centred ends", 5, {110, 110, 0, 0}, 1, 320 - 500 - 110, 110, 0},
        {"zoomed", 5, {}, 2, 320 - 1000, 0, 50 - 100},
    };
    for (const Case& c : cases) {
        cells.count = c.count;
        // Count, insets and zoom are all set in each round, so nothing carries over from the case
        // before.
        table->reloadData();
        table->setInsets(c.insets);
        table->setZoomScale(c.zoom);
        // The container size is expected without the zoom; only the limits take it into account.
        EXPECT_EQ(table->getContainerSize(), eng::Size(c.count * 100.0f, 50)) << c.name;
        EXPECT_FLOAT_EQ(table->minContainerOffset().x, c.minX) << c.name;
        EXPECT_FLOAT_EQ(table->maxContainerOffset().x, c.maxX) << c.name;
        EXPECT_FLOAT_EQ(table->minContainerOffset().y, c.minY) << c.name;
        EXPECT_FLOAT_EQ(table->maxContainerOffset().y, 0) << c.name;
    }
}

TEST_F(TableViewTest, SetContentOffsetStaysWithinTheLimits)
{
    struct Case {
        eng::Vec2 requested, expected;
    };
    // The range is -180 to 0 in x. In y it is just 0, because the cells are as high as the view,
    // so a requested 30 is dropped.
    const Case cases[] = {
        {{-90, 0}, {-90, 0}}, {{50, 0}, {0, 0}}, {{-500, 0}, {-180, 0}}, {{-90, 30}, {-90, 0}},
    };
    for (const Case& c : cases) {
        table->setContentOffset(c.requested);
        EXPECT_EQ(table->getContentOffset(), c.expected) << c.requested.x << "," << c.requested.y;
    }
    // With centring insets, the offset that puts cell 0 in the middle is allowed.
    table->setInsets({110, 110, 0, 0});
    // This is 110, exactly the inset; without insets it would be held at 0.
    table->setContentOffset({320 / 2 - 100 / 2, 0});
    EXPECT_EQ(table->getContentOffset(), eng::Vec2(110, 0));
}

TEST_F(TableViewTest, AnimatedOffsetArrivesAfterItsDurationInFrames)
{
    struct Case {
        eng::Vec2 target;
        float seconds;  // 0: setContentOffset(target, true)
        int frames;
    };
    // The first case uses the table's own duration, expected to be 9 frames, or 0.15 s.
    const Case cases[] = {{{-180, 0}, 0, 9}, {{-60, 0}, 0.5f, 30}, {{-120, 0}, 0.1f, 6}};
    for (const Case& c : cases) {
        // Each case starts from 0 because the halfway check takes the target as the whole
        // distance.
        table->setContentOffset({0, 0});
        if (c.seconds > 0) table->setContentOffsetInDuration(c.target, c.seconds);
        else table->setContentOffset(c.target, true);
        EXPECT_TRUE(table->isScrolling());
        frames(c.frames / 2);
        // For 9 frames the halfway point is frame 4, so x should be -180 * 4 / 9 = -80. Four more
        // frames reach frame 8, and the last one must land exactly on the target.
        EXPECT_NEAR(table->getContentOffset().x, c.target.x * (c.frames / 2) / c.frames, 1e-3f) << "even speed";
        frames(c.frames - c.frames / 2 - 1);
        EXPECT_NE(table->getContentOffset(), c.target) << "one frame early";
        frames(1);
        EXPECT_EQ(table->getContentOffset(), c.target);
        EXPECT_FALSE(table->isScrolling());
    }
}

TEST_F(TableViewTest, FingerDragsTheContainer)
{
    touches().touchBegan(1, {200, kRowY});
    touches().touchMoved(1, {196, kRowY});
    EXPECT_FALSE(table->isDragging()) << "within the tap threshold";
    EXPECT_EQ(table->getContentOffset(), eng::Vec2(0, 0));

    touches().touchMoved(1, {150, kRowY + 20});
    EXPECT_TRUE(table->isDragging());
    touches().touchMoved(1, {120, kRowY + 20});
    // Horizontal only: the vertical travel is dropped.
    EXPECT_EQ(table->getContentOffset(), eng::Vec2(-76, 0));
    EXPECT_GT(cells.scrolls, 0);

    frames(10);  // the finger rests
    touches().touchEnded(1, {120, kRowY + 20});
    EXPECT_FALSE(table->isDragging());
    EXPECT_FALSE(table->isScrolling()) << "a resting finger lets go without a glide";
    EXPECT_EQ(table->getContentOffset(), eng::Vec2(-76, 0));
    // x = 200 is the left edge of cell 2. There is no "touched" entry, since a drag must not count
    // as a tap.
    EXPECT_TRUE(cells.events == std::vector<std::string>({"highlight2", "unhighlight2"}));
}

TEST_F(TableViewTest, TapTouchesTheCellUnderTheFinger)
{
    struct Case {
        float offsetX, tapX;
        unsigned cell;
    };
    // The cell is (tapX - offsetX) / 100 rounded down: 60 + 150 = 210 gives cell 2, and 319 + 180
    // = 499 gives cell 4.
    const Case cases[] = {{0, 250, 2}, {0, 5, 0}, {-150, 60, 2}, {-150, 10, 1}, {-180, 319, 4}};
    for (const Case& c : cases) {
        cells.events.clear();
        table->setContentOffset({c.offsetX, 0});
        tap(c.tapX);
        std::string idx = std::to_string(c.cell);
        EXPECT_TRUE(cells.events == std::vector<std::string>({"highlight" + idx, "unhighlight" + idx, "touched" + idx}))
            << "offset " << c.offsetX << " tap " << c.tapX;
    }
    // Outside the view the list does not take the touch.
    cells.events.clear();
    touches().touchBegan(2, {100, 20});
    touches().touchEnded(2, {100, 20});
    EXPECT_TRUE(cells.events.empty());
}

TEST_F(TableViewTest, MovesWithinTheThresholdStillTap)
{
    touches().touchBegan(1, {150, kRowY});
    touches().touchMoved(1, {154, kRowY + 3});
    touches().touchEnded(1, {154, kRowY + 3});
    EXPECT_TRUE(cells.events == std::vector<std::string>({"highlight1", "unhighlight1", "touched1"}));
    EXPECT_EQ(table->getContentOffset(), eng::Vec2(0, 0));
}

TEST_F(TableViewTest, FlingGlidesToRestAndSpringsBackInsideTheLimits)
{
    // A fling to the left: 40 points a frame, then let go.
    touches().touchBegan(1, {300, kRowY});
    // Frames between the moves give the finger a speed: 40 points in 1/60 s is 2400 points a
    // second.
    frames(1);
    touches().touchMoved(1, {260, kRowY});
    frames(1);
    touches().touchMoved(1, {220, kRowY});
    touches().touchEnded(1, {220, kRowY});
    EXPECT_TRUE(table->isScrolling());
    float released = table->getContentOffset().x;
    frames(5);
    EXPECT_LT(table->getContentOffset().x, released) << "keeps going after the release";
    frames(120);
    EXPECT_FALSE(table->isScrolling());
    // 2400 points a second is more than the range: it stops at the far end.
    EXPECT_EQ(table->getContentOffset(), table->minContainerOffset());
    EXPECT_TRUE(cells.events == std::vector<std::string>({"highlight3", "unhighlight3"})) << "a fling is no tap";

    // Dragged past the near end and let go: back to the limit.
    touches().touchBegan(1, {20, kRowY});
    // The list rests at -180, so 280 points of travel to the right carry it past the limit at 0.
    touches().touchMoved(1, {300, kRowY});
    // Holding still first keeps a glide out of the release, leaving only the spring back to
    // observe.
    frames(10);
    touches().touchEnded(1, {300, kRowY});
    EXPECT_GT(table->getContentOffset().x, table->maxContainerOffset().x);
    // The cast drops any part of a frame, and the extra frame makes up for it.
    frames(static_cast<int>(eng::ScrollView::kBounceBackDuration / kFrame) + 1);
    EXPECT_EQ(table->getContentOffset(), table->maxContainerOffset());
}

TEST_F(TableViewTest, GlideIsTheSameForTheSameTouchesAndFrames)
{
    auto fling = [this]() {
        table->setContentOffset({0, 0});
        touches().touchBegan(1, {300, kRowY});
        frames(1);
        touches().touchMoved(1, {290, kRowY});
        frames(1);
        touches().touchMoved(1, {282, kRowY});
        touches().touchEnded(1, {282, kRowY});
        std::vector<float> path;
        for (int i = 0; i < 40; ++i) {
            frames(1);
            path.push_back(table->getContentOffset().x);
        }
        return path;
    };
    std::vector<float> first = fling();
    EXPECT_LT(first.back(), -18.0f) << "glided on past the finger";
    // The paths are compared as exact floats, frame by frame, with no tolerance.
    EXPECT_EQ(fling(), first);
}

TEST_F(TableViewTest, OnlyCellsInViewExistAndScrolledOutCellsAreReused)
{
    cells.count = 20;
    table->reloadData();
    // The view covers 0 to 320, so cell 3 shows only 20 points but must still exist.
    EXPECT_EQ(shownIndices(), (std::vector<unsigned>{0, 1, 2, 3}));
    EXPECT_EQ(cells.cellsMade, 4);
    for (eng::TableViewCell* cell : table->visibleCells()) {
        // Positions are relative to the container and do not depend on the scroll offset.
        EXPECT_EQ(cell->getPosition(), eng::Vec2(cell->getIdx() * 100.0f, 0));
        EXPECT_EQ(cell->getParent(), table->getContainer());
    }

    table->setContentOffset({-1000, 0});
    EXPECT_EQ(shownIndices(), (std::vector<unsigned>{10, 11, 12, 13}));
    // The old and new ranges share no cell, so the count stays at 4 only if leaving cells are
    // released before new ones are requested.
    EXPECT_EQ(cells.cellsMade, 4) << "the four cells that left were reused";
    EXPECT_EQ(table->cellAtIndex(11)->getPosition(), eng::Vec2(1100, 0));
    EXPECT_EQ(table->cellAtIndex(2), nullptr);

    // Ten points of cell 10 and of cell 14 show at the two edges.
    table->setContentOffset({-1090, 0});
    // The view now covers 1090 to 1410, which touches five cells, so a fifth has to be made.
    EXPECT_EQ(shownIndices(), (std::vector<unsigned>{10, 11, 12, 13, 14}));
    EXPECT_EQ(cells.cellsMade, 5);

    cells.count = 2;
    cells.asked.clear();
    table->reloadData();
    EXPECT_EQ(table->numberOfCells(), 2u);
    EXPECT_EQ(shownIndices(), (std::vector<unsigned>{0, 1}));
    EXPECT_EQ(cells.asked, (std::vector<unsigned>{0, 1}));
    // Five cells were made and two are in use, which leaves three waiting.
    EXPECT_EQ(table->reusableCellCount(), 3u);
    EXPECT_EQ(cells.cellsMade, 5);
}

TEST_F(TableViewTest, VerticalTablesFillFromTheTopOrTheBottom)
{
    cells.count = 3;
    table->setViewSize({320, 100});
    table->setDirection(eng::ScrollViewDirection::Vertical);
    // Three 50-point rows in a 100-point view: the first rows show at the top.
    EXPECT_EQ(table->getContainerSize(), eng::Size(320, 150));
    // y grows upward, so row 0 lies at 100 to 150 in the container, and showing its top in a
    // 100-point view takes 100 - 150 = -50.
    EXPECT_EQ(table->getContentOffset(), eng::Vec2(0, -50));
    EXPECT_EQ(table->offsetFromIndex(0), eng::Vec2(0, 100));
    EXPECT_EQ(shownIndices(), (std::vector<unsigned>{0, 1}));
    EXPECT_EQ(table->indexFromOffset({10, 149}), 0u);
    EXPECT_EQ(table->indexFromOffset({10, 1}), 2u);

    table->setVerticalFillOrder(eng::TableViewFillOrder::BottomUp);
    // Bottom up, row 0 sits at y = 0, so the same two rows show at offset 0 and y = 149 now falls
    // in row 2.
    EXPECT_EQ(table->getContentOffset(), eng::Vec2(0, 0));
    EXPECT_EQ(table->offsetFromIndex(0), eng::Vec2(0, 0));
    EXPECT_EQ(shownIndices(), (std::vector<unsigned>{0, 1}));
    EXPECT_EQ(table->indexFromOffset({10, 149}), 2u);
}

}  // namespace
