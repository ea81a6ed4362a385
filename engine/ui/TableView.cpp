/*
 * Turns the cells' sizes into running start distances and uses them to find which cells overlap
 * the view. A reload moves the shown cells to the free queue, rebuilds the distances and the
 * container size, then fills the view again. Later moves of the container arrive through
 * contentDidMove, which recycles cells outside the span and asks the data source for missing ones.
 * Touches go to the scroll view first, whose drag state then tells a tap from a scroll.
 */
#include "engine/ui/TableView.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace eng {

TableViewCell* TableViewCell::create()
{
    return createAutoreleased<TableViewCell>();
}

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize, Node* container)
{
    return createAutoreleased<TableView>(dataSource, viewSize, container);
}

// ready_ stays false until the direction is set, so a size change during the base init lays out no
// cells. Naming the base setDirection skips the override's own reload.
bool TableView::init(TableViewDataSource* dataSource, const Size& viewSize, Node* container)
{
    if (!ScrollView::init(viewSize, container)) return false;
    dataSource_ = dataSource;
    ScrollView::setDirection(ScrollViewDirection::Vertical);
    ready_ = true;
    reloadData();
    scrollToFirstCell();
    return true;
}

void TableView::setDelegate(TableViewDelegate* delegate)
{
    tableDelegate_ = delegate;
    ScrollView::setDelegate(delegate);
}

void TableView::setContentSize(const Size& size)
{
    ScrollView::setContentSize(size);
    if (ready_) reloadData();
}

void TableView::setDirection(ScrollViewDirection direction)
{
    if (direction == getDirection()) return;
    ScrollView::setDirection(direction);
    if (!ready_) return;
    reloadData();
    scrollToFirstCell();
}

void TableView::setVerticalFillOrder(TableViewFillOrder order)
{
    if (order == fillOrder_) return;
    fillOrder_ = order;
    if (!ready_) return;
    reloadData();
    scrollToFirstCell();
}

void TableView::reloadData()
{
    if (reloading_) return;
    RefPtr<TableView> keep(this);
    // Resizing the container leads to contentDidMove; the flag keeps that from filling cells
    // before the layout is complete, and makes a nested reloadData return at once.
    reloading_ = true;
    dropTouchedCell();
    for (const RefPtr<TableViewCell>& cell : std::vector<RefPtr<TableViewCell>>(usedCells_)) recycle(cell.get());
    usedCells_.clear();
    layOutCells();
    reloading_ = false;
    showVisibleCells();
}

void TableView::layOutCells()
{
    unsigned count = dataSource_ ? dataSource_->numberOfCellsInTableView(this) : 0;
    // Sizes 40, 60 and 50 give 0, 40, 100, 150, so cell i spans entries i to i + 1. Negative sizes
    // count as 0, which keeps the list sorted for the binary searches.
    cellStarts_.assign(1, 0.0f);
    for (unsigned idx = 0; idx < count; ++idx) {
        Size size = dataSource_->tableCellSizeForIndex(this, idx);
        cellStarts_.push_back(cellStarts_.back() + std::max(0.0f, isHorizontal() ? size.width : size.height));
    }
    Size view = getViewSize();
    float total = cellStarts_.back();
    if (isHorizontal()) {
        setContainerSize({total, view.height});
    } else {
        // Filled from the top, a short list still starts at the view's top.
        float height = fillOrder_ == TableViewFillOrder::TopDown ? std::max(total, view.height) : total;
        setContainerSize({view.width, height});
    }
}

// A top-down table has cell 0 at the container's top, which the minimum offset shows; a cell 0 at
// the left or bottom needs the maximum.
void TableView::scrollToFirstCell()
{
    Vec2 offset = getContentOffset();
    if (isHorizontal()) offset.x = maxContainerOffset().x;
    else if (fillOrder_ == TableViewFillOrder::TopDown) offset.y = minContainerOffset().y;
    else offset.y = maxContainerOffset().y;
    setContentOffset(offset, false);
}

float TableView::distanceAlong(Vec2 containerPoint) const
{
    if (isHorizontal()) return containerPoint.x;
    if (fillOrder_ == TableViewFillOrder::TopDown) return getContainerSize().height - containerPoint.y;
    return containerPoint.y;
}

Vec2 TableView::offsetFromIndex(unsigned idx) const
{
    if (idx >= numberOfCells()) return {};
    if (isHorizontal()) return {cellStarts_[idx], 0};
    // The position is the cell's bottom edge, hence its end distance: with height 480 and starts
    // 0, 40, 100, cell 1 sits at 480 - 100 = 380.
    if (fillOrder_ == TableViewFillOrder::TopDown) return {0, getContainerSize().height - cellStarts_[idx + 1]};
    return {0, cellStarts_[idx]};
}

unsigned TableView::indexFromOffset(Vec2 containerPoint) const
{
    float distance = distanceAlong(containerPoint);
    if (numberOfCells() == 0 || distance < 0 || distance >= cellStarts_.back()) return TableViewCell::kNoIndex;
    // Finds the first start beyond the distance; the cell before it holds the point. With starts
    // 0, 40, 100, distance 40 gives cell 1, so a shared edge belongs to the later cell.
    auto after = std::upper_bound(cellStarts_.begin(), cellStarts_.end(), distance);
    return static_cast<unsigned>(after - cellStarts_.begin() - 1);
}

TableViewCell* TableView::cellAtIndex(unsigned idx) const
{
    for (const RefPtr<TableViewCell>& cell : usedCells_)
        if (cell->getIdx() == idx) return cell.get();
    return nullptr;
}

std::vector<TableViewCell*> TableView::visibleCells() const
{
    std::vector<TableViewCell*> cells;
    for (const RefPtr<TableViewCell>& cell : usedCells_) cells.push_back(cell.get());
    return cells;
}

TableViewCell* TableView::dequeueCell()
{
    if (freeCells_.empty()) return nullptr;
    RefPtr<TableViewCell> cell = freeCells_.front();
    freeCells_.pop_front();
    // The caller gets it as from a factory: autoreleased.
    cell->retain();
    cell->autorelease();
    return cell.get();
}

void TableView::contentDidMove()
{
    if (ready_ && !reloading_) showVisibleCells();
}

void TableView::showVisibleCells()
{
    const unsigned count = numberOfCells();
    Node* container = getContainer();
    if (!container) return;
    // The view's span along the cells, in container points.
    Vec2 offset = getContentOffset();
    Size view = getViewSize();
    float scaleX = container->getScaleX(), scaleY = container->getScaleY();
    // Undoes offset and scale: an offset of -100 at scale 2 puts the view's near edge at container
    // point 50.
    Vec2 low{-offset.x / scaleX, -offset.y / scaleY};
    Vec2 high{(view.width - offset.x) / scaleX, (view.height - offset.y) / scaleY};
    float from = std::min(distanceAlong(low), distanceAlong(high));
    float to = std::max(distanceAlong(low), distanceAlong(high));

    // Cells overlapping [from, to): first..last, empty when last < first.
    long first = std::upper_bound(cellStarts_.begin(), cellStarts_.end(), from) - cellStarts_.begin() - 1;
    // With starts 0, 40, 100, 150 and a span of 40 to 100, both searches give 1: cells that merely
    // touch the span are left out.
    long last = std::lower_bound(cellStarts_.begin(), cellStarts_.end(), to) - cellStarts_.begin() - 1;
    first = std::max(first, 0L);
    // With no cells last becomes -1; casting before the subtraction keeps it from wrapping.
    last = std::min(last, static_cast<long>(count) - 1);

    // Walks a copy, because recycle erases from usedCells_.
    for (const RefPtr<TableViewCell>& cell : std::vector<RefPtr<TableViewCell>>(usedCells_)) {
        long idx = cell->getIdx();
        if (idx < first || idx > last) recycle(cell.get());
    }
    if (!dataSource_) return;
    for (long idx = first; idx <= last; ++idx) {
        auto index = static_cast<unsigned>(idx);
        if (cellAtIndex(index)) continue;
        RefPtr<TableViewCell> cell(dataSource_->tableCellAtIndex(this, index));
        if (!cell) {
            ENG_LOGW("TableView", "no cell for index %u", index);
            continue;
        }
        // The data source may have reloaded or scrolled the table meanwhile.
        if (cellAtIndex(index) || index >= numberOfCells()) continue;
        cell->setIdx(index);
        cell->setPosition(offsetFromIndex(index));
        if (cell->getParent() != container) {
            cell->removeFromParentAndCleanup(false);
            container->addChild(cell.get());
        }
        // Scrolling back brings lower indices, which must go in front to keep the index order.
        auto at = std::lower_bound(usedCells_.begin(), usedCells_.end(), index,
                                   [](const RefPtr<TableViewCell>& used, unsigned i) { return used->getIdx() < i; });
        usedCells_.insert(at, cell);
    }
}

// The delegate is told while the cell still has its index, so reset comes after. The local
// reference holds the cell between leaving usedCells_ and joining freeCells_.
void TableView::recycle(TableViewCell* cell)
{
    RefPtr<TableViewCell> keep(cell);
    auto it = std::find(usedCells_.begin(), usedCells_.end(), keep);
    if (it == usedCells_.end()) return;
    usedCells_.erase(it);
    if (touchedCell_ == keep) dropTouchedCell();
    if (tableDelegate_) tableDelegate_->tableCellWillRecycle(this, cell);
    cell->removeFromParentAndCleanup(true);
    cell->reset();
    freeCells_.push_back(keep);
}

// Content is not clipped, so the view check keeps a cell's overhang from being tapped.
TableViewCell* TableView::cellUnder(Vec2 worldPoint) const
{
    if (!isInsideView(worldPoint) || !getContainer()) return nullptr;
    return cellAtIndex(indexFromOffset(getContainer()->convertToNodeSpace(worldPoint)));
}

void TableView::dropTouchedCell()
{
    // The field is emptied before the delegate call, so a nested call finds nothing and
    // unhighlight is sent once.
    RefPtr<TableViewCell> cell = std::move(touchedCell_);
    touchedCell_.reset();
    if (cell && tableDelegate_) tableDelegate_->tableCellUnhighlight(this, cell.get());
}

bool TableView::touchBegan(Touch* touch)
{
    if (!ScrollView::touchBegan(touch)) return false;
    // A touch that stops a moving list only stops it.
    if (touchBeganAtRest()) {
        touchedCell_ = cellUnder(touch->getLocation());
        if (touchedCell_ && tableDelegate_) tableDelegate_->tableCellHighlight(this, touchedCell_.get());
    }
    return true;
}

void TableView::touchMoved(Touch* touch)
{
    ScrollView::touchMoved(touch);
    if (isDragging()) dropTouchedCell();
}

void TableView::touchEnded(Touch* touch)
{
    if (!isTouching()) return;
    RefPtr<TableView> keep(this);
    RefPtr<TableViewCell> cell = touchedCell_;
    // Judged before the base class ends the touch, while the drag state still describes it. The
    // finger must lift over the cell it pressed.
    bool tapped = cell && !isDragging() && cellUnder(touch->getLocation()) == cell.get();
    ScrollView::touchEnded(touch);
    dropTouchedCell();
    if (tapped && tableDelegate_) tableDelegate_->tableCellTouched(this, cell.get());
}

void TableView::touchCancelled(Touch* touch)
{
    ScrollView::touchCancelled(touch);
    dropTouchedCell();
}

void TableView::onExit()
{
    dropTouchedCell();
    ScrollView::onExit();
}

}  // namespace eng
