/*
 * Tests the collection view with its flow layout and the table view. ListSource acts as both data
 * source and delegate for either kind of view, serving count items, dequeuing cells, and recording
 * the items it is asked for, selections, scroll offsets, and cells that come and go. CountingCell
 * records the item the source last gave it and how often it was prepared for reuse, so the tests
 * can check recycled cells. grid builds a 375 x 600 collection whose 87.5 point items, with 5
 * point spacing and insets, fit exactly four to a row. Cells exist only after a layout pass, so
 * most tests call layoutIfNeeded or run the loop before reading cells.
 */
#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_collection_view.h"
#include "platform/uikit/ui_table_view.h"
#include "platform/uikit/ui_tap_gesture_recognizer.h"
#include "platform/uikit/ui_control.h"
#include "tests/platform/uikit/uikit_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace uikit;

namespace {

class CountingCell : public UICollectionViewCell {
    OBJC_CLASS(CountingCell, UICollectionViewCell)
public:
    // Registers no selectors; prepareForReuse is reached as a C++ override.
    static void defineMethods(objc::ClassBuilder<CountingCell>&) { }
    void prepareForReuse() override { ++reuses; }
    int reuses { 0 };
    // shows stays -1 until the source's item() sets it, so the delegate's checks catch a cell that
    // was shown without being configured.
    NSInteger shows { -1 };
};

OBJC_DEFINE_CLASS(CountingCell)

// Answers a table and a collection of `count` items, remembering what it was asked.
class ListSource : public NSObject {
    OBJC_CLASS(ListSource, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<ListSource>& b)
    {
        b.method("tableView:numberOfRowsInSection:", &ListSource::rows);
        b.method("tableView:cellForRowAtIndexPath:", &ListSource::row);
        b.method("tableView:didSelectRowAtIndexPath:", &ListSource::selectedRow);
        b.method("collectionView:numberOfItemsInSection:", &ListSource::items);
        b.method("collectionView:cellForItemAtIndexPath:", &ListSource::item);
        b.method("collectionView:didSelectItemAtIndexPath:", &ListSource::selectedItem);
        b.method("scrollViewDidScroll:", &ListSource::scrolled);
        b.method("collectionView:willDisplayCell:forItemAtIndexPath:", &ListSource::willDisplay);
        b.method("collectionView:didEndDisplayingCell:forItemAtIndexPath:", &ListSource::didEndDisplaying);
    }
    // Checks that the cell already shows this item and has a superview when the delegate is told,
    // then logs the item in came.
    void willDisplay(Ref<UICollectionView>, Ref<UICollectionViewCell> cell, Ref<NSIndexPath> path)
    {
        EXPECT_EQ(ref_cast<CountingCell>(cell)->shows, path->item()) << "the cell of that item";
        EXPECT_TRUE(cell->superview()) << "placed before it is told";
        came.push_back(path->item());
    }
    // The ending cell must still show the item it is leaving for.
    void didEndDisplaying(Ref<UICollectionView>, Ref<UICollectionViewCell> cell, Ref<NSIndexPath> path)
    {
        EXPECT_EQ(ref_cast<CountingCell>(cell)->shows, path->item());
        left.push_back(path->item());
    }
    void scrolled(Ref<UIScrollView> view) { offsets.push_back(view->contentOffset().x); }
    NSInteger rows(Ref<UITableView>, NSInteger) { ++countQueries; return count; }
    Ref<UITableViewCell> row(Ref<UITableView> table, Ref<NSIndexPath> path)
    {
        asked.push_back(path->row());
        // The table test registers UITableViewCell under "Row"; the disclosure indicator is what
        // makes that test see an accessory label and a narrower content view.
        auto cell = table->dequeueReusableCellWithIdentifierForIndexPath("Row", path);
        cell->setAccessoryType(UITableViewCellAccessoryDisclosureIndicator);
        return cell;
    }
    void selectedRow(Ref<UITableView> table, Ref<NSIndexPath> path)
    {
        // Deselecting at once is why the table test finds no selected row after a tap.
        selected.push_back(path->row());
        table->deselectRowAtIndexPath(path, false);
    }
    NSInteger items(Ref<UICollectionView>, NSInteger) { ++countQueries; return count; }
    Ref<UICollectionViewCell> item(Ref<UICollectionView> collection, Ref<NSIndexPath> path)
    {
        asked.push_back(path->item());
        // The cast relies on every collection here registering CountingCell under "Item".
        auto cell = ref_cast<CountingCell>(collection->dequeueReusableCellWithReuseIdentifier("Item", path));
        cell->shows = path->item();
        return cell;
    }
    void selectedItem(Ref<UICollectionView>, Ref<NSIndexPath> path) { selected.push_back(path->item()); }

    NSInteger count { 0 };
    int countQueries { 0 };
    std::vector<NSInteger> asked;
    std::vector<NSInteger> selected;
    std::vector<CGFloat> offsets;
    std::vector<NSInteger> came;
    std::vector<NSInteger> left;
};

OBJC_DEFINE_CLASS(ListSource)

class ListViewsTest : public uikittest::UIKitFixture {
protected:
    Ref<ListSource> source { objc::make<ListSource>() };
};

// Across 375 points, 5 + 4 × 87.5 + 3 × 5 + 5 = 375, so exactly four items fit in a row.
Ref<UICollectionView> grid(Ref<ListSource> const& source, NSInteger count)
{
    auto layout = objc::make<UICollectionViewFlowLayout>();
    layout->setItemSize({ 87.5, 87.5 });
    layout->setMinimumInteritemSpacing(5);
    layout->setMinimumLineSpacing(5);
    layout->setSectionInset({ 5, 5, 5, 5 });
    auto collection = objc::make<UICollectionView>(CGRect { { 0, 0 }, { 375, 600 } }, layout);
    collection->registerClassForCellWithReuseIdentifier(CountingCell::staticClass(), "Item");
    source->count = count;
    collection->setDataSource(source);
    collection->setDelegate(source);
    return collection;
}

TEST_F(ListViewsTest, FlowLayoutPlacesRowsWithinInsetsAndSpacing)
{
    auto collection = grid(source, 10);
    collection->layoutIfNeeded();
    struct Case {
        NSInteger item;
        CGRect frame;
    } const cases[] = {
        { 0, { { 5, 5 }, { 87.5, 87.5 } } },
        { 3, { { 282.5, 5 }, { 87.5, 87.5 } } },
        { 4, { { 5, 97.5 }, { 87.5, 87.5 } } },
        { 9, { { 97.5, 190 }, { 87.5, 87.5 } } },
    };
    // Item n sits at column n mod 4 and row n / 4, with a pitch of 92.5: item 3 is at x 5 + 3 ×
    // 92.5 = 282.5, item 4 starts row 1 at y 97.5, and item 9 is at column 1, row 2, giving (97.5,
    // 190).
    for (auto const& c : cases)
        EXPECT_EQ(collection->frameOfItemAtIndexPath(NSIndexPath::indexPathForItem(c.item, 0)), c.frame) << "item " << c.item;
    // Ten items make three rows, and the height adds both insets and two line gaps, giving 282.5.
    EXPECT_EQ(collection->contentSize().height, 5 + 3 * 87.5 + 2 * 5 + 5);
}

// Four items of 87.5 five apart fit 375 points with five at each side, whether the room is the
// collection's content inset, the section's or both halves; on screen the row starts 5 in.
TEST_F(ListViewsTest, RowsKeepTheContentAndSectionInsetsFromBothEdges)
{
    // The third case splits the 5 points at each side between a content inset of 2 and 3 and a
    // section inset of 3 and 2.
    struct Case {
        UIEdgeInsets content, section;
    } const cases[] = {
        { { 5, 5, 5, 5 }, {} },
        { {}, { 5, 5, 5, 5 } },
        { { 0, 2, 0, 3 }, { 0, 3, 0, 2 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << "content left " << c.content.left << ", section left " << c.section.left);
        auto layout = objc::make<UICollectionViewFlowLayout>();
        layout->setItemSize({ 87.5, 87.5 });
        layout->setMinimumInteritemSpacing(5);
        layout->setMinimumLineSpacing(5);
        layout->setSectionInset(c.section);
        // The inset comes before the frame, as a page builds its grid.
        auto collection = objc::make<UICollectionView>(CGRect {}, layout);
        collection->setContentInset(c.content);
        collection->registerClassForCellWithReuseIdentifier(CountingCell::staticClass(), "Item");
        source->count = 8;
        collection->setDataSource(source);
        collection->setFrame({ { 0, 0 }, { 375, 600 } });
        collection->layoutIfNeeded();
        auto onScreen = [&](NSInteger item) {
            CGRect const frame = collection->frameOfItemAtIndexPath(NSIndexPath::indexPathForItem(item, 0));
            // Subtracts the content offset, so the edges are where the item appears in the view
            // rather than in the content.
            return std::pair { frame.origin.x - collection->contentOffset().x, frame.origin.x + frame.size.width - collection->contentOffset().x };
        };
        EXPECT_EQ(onScreen(0).first, 5);
        EXPECT_EQ(onScreen(3).second, 370) << "four to a row, the last 5 from the right edge";
        EXPECT_EQ(onScreen(4).first, 5) << "the next row";
        // The content width excludes the content inset but not the section inset.
        EXPECT_EQ(collection->contentSize().width, 375 - c.content.left - c.content.right);

        // An offset that moves only down leaves the row where it rests.
        collection->setContentOffset({ 0, 40 });
        // A purely vertical offset must not move the row's left edge.
        collection->layoutIfNeeded();
        EXPECT_EQ(onScreen(0).first, 5);
        EXPECT_EQ(collection->contentOffset().y, 40);
    }
}

TEST_F(ListViewsTest, AHorizontalPagerLaysPagesSideBySideAndPagesOnTheClock)
{
    auto layout = objc::make<UICollectionViewFlowLayout>();
    layout->setScrollDirection(UICollectionViewScrollDirectionHorizontal);
    layout->setItemSize({ 395, 667 });
    layout->setMinimumInteritemSpacing(0);
    layout->setMinimumLineSpacing(0);
    // Items are as wide as the 395 point view with no spacing, so page n starts at n × 395 and
    // item 3 at 1185; the view's x of -10 does not enter the content geometry.
    auto pager = objc::make<UICollectionView>(CGRect { { -10, 0 }, { 395, 667 } }, layout);
    pager->registerClassForCellWithReuseIdentifier(CountingCell::staticClass(), "Item");
    pager->setPagingEnabled(true);
    source->count = 5;
    pager->setDataSource(source);
    pager->setDelegate(source);
    pager->layoutIfNeeded();
    EXPECT_EQ(pager->frameOfItemAtIndexPath(NSIndexPath::indexPathForItem(3, 0)), (CGRect { { 3 * 395, 0 }, { 395, 667 } }));
    EXPECT_EQ(pager->contentSize(), (CGSize { 5 * 395, 667 }));
    EXPECT_EQ(pager->visibleCells().size(), 1u);

    // A leftward fling with paging on settles on page 1 within 2 s of the clock, and the delegate
    // hears the offset several times on the way.
    pager->fling({ -120, 0 }, { -800, 0 });
    loop.advance(2);
    EXPECT_EQ(pager->contentOffset().x, 395) << "the next page";
    EXPECT_GT(source->offsets.size(), 3u) << "a scroll report at each step of the motion";
    pager->layoutIfNeeded();
    ASSERT_EQ(pager->visibleCells().size(), 1u);
    EXPECT_EQ(ref_cast<CountingCell>(pager->visibleCells().front())->shows, 1);

    // Changing only the height to 500 makes the laid-out content 500 tall.
    pager->setBounds({ pager->bounds().origin, { 395, 500 } });
    pager->layoutIfNeeded();
    EXPECT_EQ(pager->contentSize().height, 500) << "a new height lays the pages out again";
}

TEST_F(ListViewsTest, ScrollingTenThousandItemsMakesAScreenfulOfCells)
{
    auto collection = grid(source, 10000);
    collection->layoutIfNeeded();
    std::size_t const firstScreen = collection->cellsMade();
    // Rows start at 5 + r × 92.5, so row 6 starts at 560, inside 600, and row 7 at 652.5, beyond
    // it: seven rows of four make 28 cells.
    EXPECT_EQ(firstScreen, 28u) << "seven rows of four touch the first 600 points";
    CGFloat const end = collection->maximumContentOffset().y;
    // Stepping 150 at a time to the end makes at most eight more cells, two rows' worth, with the
    // rest coming from reuse.
    for (CGFloat y = 0; y <= end; y += 150) {
        collection->setContentOffset({ 0, y });
        collection->layoutIfNeeded();
    }
    EXPECT_LE(collection->cellsMade(), firstScreen + 8) << "cells come back from the pool";
    for (auto const& cell : collection->visibleCells()) {
        auto path = collection->indexPathForCell(cell);
        ASSERT_TRUE(path);
        EXPECT_EQ(ref_cast<CountingCell>(cell)->shows, path->item()) << "a reused cell shows its new item";
        EXPECT_GT(ref_cast<CountingCell>(cell)->reuses, 0);
    }
}

TEST_F(ListViewsTest, ReloadWaitsForTheNextLayoutPass)
{
    auto collection = grid(source, 3);
    collection->layoutIfNeeded();
    source->asked.clear();
    source->count = 5;
    // reloadData only marks the view; the data source is asked nothing, and the old count stays,
    // until the loop runs the layout pass.
    collection->reloadData();
    EXPECT_TRUE(source->asked.empty()) << "nothing is asked before the layout pass";
    EXPECT_EQ(collection->numberOfItemsInSection(0), 3);
    dispatch::MainLoop::main().runUntilIdle();
    EXPECT_EQ(collection->numberOfItemsInSection(0), 5);
    EXPECT_EQ(source->asked, (std::vector<NSInteger> { 0, 1, 2, 3, 4 }));
}

TEST_F(ListViewsTest, TheDelegateHearsCellsComeAndGoAndAnItemReloadsAlone)
{
    auto layout = objc::make<UICollectionViewFlowLayout>();
    layout->setScrollDirection(UICollectionViewScrollDirectionHorizontal);
    layout->setItemSize({ 100, 100 });
    auto pager = objc::make<UICollectionView>(CGRect { { 0, 0 }, { 100, 100 } }, layout);
    pager->registerClassForCellWithReuseIdentifier(CountingCell::staticClass(), "Item");
    source->count = 4;
    pager->setDataSource(source);
    pager->setDelegate(source);
    // The view shows one 100 point page at a time, so only item 0 has come.
    pager->layoutIfNeeded();
    EXPECT_EQ(source->came, (std::vector<NSInteger> { 0 }));

    pager->setContentOffset({ 100, 0 });
    pager->layoutIfNeeded();
    EXPECT_EQ(source->came, (std::vector<NSInteger> { 0, 1 }));
    EXPECT_EQ(source->left, (std::vector<NSInteger> { 0 }));

    source->asked.clear();
    // Reloading tells the delegate at once that the shown item 1 has ended; item 3 is not shown,
    // so nothing happens for it, and the next layout asks for item 1 alone.
    pager->reloadItemsAtIndexPaths({ NSIndexPath::indexPathForItem(1, 0), NSIndexPath::indexPathForItem(3, 0) });
    EXPECT_EQ(source->left, (std::vector<NSInteger> { 0, 1 })) << "the shown item leaves; one not shown is nothing";
    pager->layoutIfNeeded();
    EXPECT_EQ(source->asked, (std::vector<NSInteger> { 1 })) << "asked again alone";
    EXPECT_EQ(source->came, (std::vector<NSInteger> { 0, 1, 1 }));

    // A full reload ends the shown item 1 and shows it again after layout.
    pager->reloadData();
    pager->layoutIfNeeded();
    EXPECT_EQ(source->left, (std::vector<NSInteger> { 0, 1, 1 })) << "a reload ends what showed";
    EXPECT_EQ(source->came, (std::vector<NSInteger> { 0, 1, 1, 1 }));
}

TEST_F(ListViewsTest, ScrollToItemAtEachPosition)
{
    auto collection = grid(source, 400);
    collection->layoutIfNeeded();
    auto item = NSIndexPath::indexPathForItem(40, 0);
    // Item 40 is in row 10, so its top is 5 + 10 × 92.5 = 930; centring subtracts half the 600
    // point view and adds half an item, and the bottom position subtracts 600 and adds a whole
    // item.
    CGFloat const top = collection->frameOfItemAtIndexPath(item).origin.y;
    struct Case {
        NSUInteger position;
        CGFloat offset;
    } const cases[] = {
        { UICollectionViewScrollPositionTop, top },
        { UICollectionViewScrollPositionCenteredVertically, top + 87.5 / 2 - 300 },
        { UICollectionViewScrollPositionBottom, top + 87.5 - 600 },
    };
    for (auto const& c : cases) {
        collection->scrollToItemAtIndexPath(item, c.position, false);
        EXPECT_DOUBLE_EQ(collection->contentOffset().y, c.offset) << "position " << c.position;
        EXPECT_TRUE(collection->cellForItemAtIndexPath(item)) << "the item shows";
    }
    // The last item cannot scroll to the top, so the offset stops at maximumContentOffset.
    collection->scrollToItemAtIndexPath(NSIndexPath::indexPathForItem(399, 0), UICollectionViewScrollPositionTop, false);
    EXPECT_DOUBLE_EQ(collection->contentOffset().y, collection->maximumContentOffset().y) << "no further than the content";
}

TEST_F(ListViewsTest, TapsSelectItemsAndRows)
{
    auto collection = grid(source, 8);
    EXPECT_TRUE(collection->tapItemAtIndexPath(NSIndexPath::indexPathForItem(5, 0)));
    // With 8 items, index 8 is one past the end; the tap returns false and nothing is selected.
    EXPECT_FALSE(collection->tapItemAtIndexPath(NSIndexPath::indexPathForItem(8, 0))) << "past the last item";
    EXPECT_EQ(source->selected, (std::vector<NSInteger> { 5 }));
    EXPECT_TRUE(collection->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(5, 0))->isSelected());
    collection->deselectItemAtIndexPath(NSIndexPath::indexPathForItem(5, 0), false);
    EXPECT_TRUE(collection->indexPathsForSelectedItems().empty());

    // A UIControl keeps its touch when the view scrolls, while a plain view gives it up.
    auto button = objc::make<UIControl>();
    EXPECT_FALSE(collection->touchesShouldCancelInContentView(button)) << "a control keeps its touch";
    EXPECT_TRUE(collection->touchesShouldCancelInContentView(objc::make<UIView>()));
}

TEST_F(ListViewsTest, AButtonInACellTakesItsTapAndTheItemIsNotSelected)
{
    auto collection = grid(source, 8);
    collection->layoutIfNeeded();
    auto cell = collection->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(0, 0));
    ASSERT_TRUE(cell);
    // A select button over the cell's top-right corner, as the picker's cells have.
    auto button = objc::make<UIControl>();
    // In cell coordinates the button covers x 57.5 to 87.5 and y 0 to 30; cell 0 sits at (5,5), so
    // the tap at (82.5, 15) lands at (77.5, 10) on the button.
    button->setFrame({ { 87.5 - 30, 0 }, { 30, 30 } });
    cell->contentView()->addSubview(button);
    // The collection's first gesture recognizer is expected to be its tap recognizer; the assert
    // stops the test if the cast fails.
    auto tap = ref_cast<UITapGestureRecognizer>(collection->gestureRecognizers().front());
    ASSERT_TRUE(tap);

    tap->tap({ 5 + 87.5 - 10, 5 + 10 });
    EXPECT_TRUE(source->selected.empty()) << "the button's corner";
    button->setEnabled(false);
    tap->tap({ 5 + 87.5 - 10, 5 + 10 });
    EXPECT_EQ(source->selected, (std::vector<NSInteger> { 0 })) << "a disabled button lets the item have it";
    // (25, 65) is (20, 60) inside the cell, clear of the button, so the item is selected again.
    tap->tap({ 5 + 20, 5 + 60 });
    EXPECT_EQ(source->selected, (std::vector<NSInteger> { 0, 0 })) << "elsewhere in the cell";
}

TEST_F(ListViewsTest, TableRowsFooterAccessoryAndSelection)
{
    auto table = objc::make<UITableView>(CGRect { { 0, 0 }, { 375, 300 } }, UITableViewStylePlain);
    table->registerClassForCellReuseIdentifier(UITableViewCell::staticClass(), "Row");
    table->setRowHeight(70);
    table->setTableFooterView(objc::make<UIView>());
    source->count = 8;
    table->setDataSource(source);
    table->setDelegate(source);
    table->layoutIfNeeded();

    EXPECT_EQ(table->contentSize().height, 8 * 70);
    // Rows are 70 tall, so row 4 spans 280 to 350 and touches the 300 point view, while row 5 does
    // not; that makes five visible cells.
    EXPECT_EQ(table->visibleCells().size(), 5u) << "rows 0 to 4 touch the first 300 points";
    EXPECT_EQ(table->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(3, 0)), (CGRect { { 0, 210 }, { 375, 70 } }));
    auto cell = table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuseIdentifier(), "Row");
    cell->layoutIfNeeded();
    ASSERT_TRUE(cell->accessoryLabel());
    // The disclosure accessory narrows the content view by kAccessoryWidth.
    EXPECT_EQ(cell->contentView()->frame().size.width, 375 - UITableViewCell::kAccessoryWidth);
    EXPECT_EQ(table->tableFooterView()->frame().origin.y, 8 * 70) << "the footer follows the last row";

    EXPECT_TRUE(table->tapRowAtIndexPath(NSIndexPath::indexPathForRow(2, 0)));
    EXPECT_EQ(source->selected, (std::vector<NSInteger> { 2 }));
    EXPECT_FALSE(table->indexPathForSelectedRow()) << "the delegate deselected it";

    table->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(7, 0), UITableViewScrollPositionBottom, false);
    // Scrolling the last row to the bottom gives 8 × 70 − 300 = 260, the largest offset the
    // content allows.
    EXPECT_EQ(table->contentOffset().y, 8 * 70 - 300);
    EXPECT_TRUE(table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(7, 0)));
    EXPECT_FALSE(table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0))) << "row 0 left the screen";
    // After the scroll, row 0's cell is reused for the rows that come in, so at most six cells
    // have been made.
    EXPECT_LE(table->cellsMade(), 6u);
}

}
