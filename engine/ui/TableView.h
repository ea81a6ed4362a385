// A scroll view of cells in one row or one column, asked of a data source.
// Only the cells that overlap the view exist; a cell that scrolls out is
// kept for reuse, and the data source takes it back with dequeueCell().
// A touch that stays within the tap threshold taps the cell under it.
#pragma once

#include <deque>
#include <vector>

#include "engine/ui/ScrollView.h"

namespace eng {

class TableView;

class TableViewCell : public Node {
public:
    static constexpr unsigned kNoIndex = 0xffffffffu;

    static TableViewCell* create();
    const char* getClassName() const override { return "TableViewCell"; }
    unsigned getIdx() const { return idx_; }
    void setIdx(unsigned idx) { idx_ = idx; }
    // Back to no index, as a recycled cell is.
    void reset() { idx_ = kNoIndex; }

private:
    unsigned idx_ = kNoIndex;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    // The size of every cell, unless tableCellSizeForIndex says otherwise.
    virtual Size cellSizeForTable(TableView* /*table*/) { return {}; }
    virtual Size tableCellSizeForIndex(TableView* table, unsigned /*idx*/) { return cellSizeForTable(table); }
    // A cell for the index: table->dequeueCell() or a new one. The table
    // sets its index and position.
    virtual TableViewCell* tableCellAtIndex(TableView* table, unsigned idx) = 0;
    virtual unsigned numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    // A tap on the cell.
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
    // A finger went down on the cell, and left it again (lifted or dragged).
    virtual void tableCellHighlight(TableView* /*table*/, TableViewCell* /*cell*/) {}
    virtual void tableCellUnhighlight(TableView* /*table*/, TableViewCell* /*cell*/) {}
    // The cell scrolled out of view and waits for reuse.
    virtual void tableCellWillRecycle(TableView* /*table*/, TableViewCell* /*cell*/) {}
};

// Where cell 0 of a vertical table sits.
enum class TableViewFillOrder { TopDown, BottomUp };

class TableView : public ScrollView {
public:
    // Vertical, filled from the top. The data source is weak.
    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize, Node* container = nullptr);
    bool init(TableViewDataSource* dataSource, const Size& viewSize, Node* container);
    const char* getClassName() const override { return "TableView"; }

    TableViewDataSource* getDataSource() const { return dataSource_; }
    void setDataSource(TableViewDataSource* dataSource) { dataSource_ = dataSource; }
    // Also the scroll-view delegate. Weak.
    void setDelegate(TableViewDelegate* delegate);
    TableViewDelegate* getDelegate() const { return tableDelegate_; }

    // Lays the cells out again for the new view size.
    void setContentSize(const Size& size) override;
    // Both lay the cells out again and scroll back to cell 0.
    void setDirection(ScrollViewDirection direction) override;
    TableViewFillOrder getVerticalFillOrder() const { return fillOrder_; }
    void setVerticalFillOrder(TableViewFillOrder order);

    // Asks the data source again for the count, sizes and visible cells;
    // the offset stays where it was, within the new limits.
    void reloadData();
    // A cell waiting for reuse, or null.
    TableViewCell* dequeueCell();
    // The shown cell with this index, or null.
    TableViewCell* cellAtIndex(unsigned idx) const;
    unsigned numberOfCells() const { return static_cast<unsigned>(cellStarts_.empty() ? 0 : cellStarts_.size() - 1); }
    // Where cell idx sits in the container (its bottom left corner).
    Vec2 offsetFromIndex(unsigned idx) const;
    // The cell at a point of the container, kNoIndex outside every cell.
    unsigned indexFromOffset(Vec2 containerPoint) const;
    // Shown cells, in index order.
    std::vector<TableViewCell*> visibleCells() const;
    std::size_t reusableCellCount() const { return freeCells_.size(); }

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void onExit() override;

protected:
    using ScrollView::init;
    void contentDidMove() override;

private:
    bool isHorizontal() const { return getDirection() == ScrollViewDirection::Horizontal; }
    // Distance of a container point from the start of cell 0, along the cells.
    float distanceAlong(Vec2 containerPoint) const;
    void layOutCells();
    void scrollToFirstCell();
    void showVisibleCells();
    void recycle(TableViewCell* cell);
    TableViewCell* cellUnder(Vec2 worldPoint) const;
    void dropTouchedCell();

    TableViewDataSource* dataSource_ = nullptr;  // weak
    TableViewDelegate* tableDelegate_ = nullptr;  // weak
    TableViewFillOrder fillOrder_ = TableViewFillOrder::TopDown;
    std::vector<float> cellStarts_;  // along the cells; one more than cells
    std::vector<RefPtr<TableViewCell>> usedCells_;  // shown, in index order
    std::deque<RefPtr<TableViewCell>> freeCells_;
    RefPtr<TableViewCell> touchedCell_;
    bool ready_ = false;  // initialised: sizes and direction may be laid out
    bool reloading_ = false;
};

}  // namespace eng
