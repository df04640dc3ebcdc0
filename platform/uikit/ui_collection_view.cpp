/*
 * Runs the collection view's data flow. A layout pass first runs any pending reload: it asks the
 * data source for section and item counts, has the flow layout place every item, and sets the
 * content size. Then the tiled cells show the items whose frames meet the bounds, asking the data
 * source for cells newly in view and handing departed ones to the reuse pool. Selection is a set
 * of section/item pairs kept apart from the cells and copied onto each cell as it is fetched.
 * reloadData, setDataSource, setCollectionViewLayout and width changes only mark a reload;
 * selecting, scrolling and tapping run it first, so their counts and frames are current.
 */
#include "platform/uikit/ui_collection_view.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"
#include "platform/uikit/ui_control.h"
#include "platform/uikit/ui_tap_gesture_recognizer.h"

#include <algorithm>

namespace uikit {

OBJC_DEFINE_CLASS(UICollectionView)

namespace {

// Passed to the reuse pool as its maker for registered classes. It allocates, sends
// "initWithFrame:" with a zero frame, and stamps the identifier so the cell returns to the same
// queue when it leaves. A failed alloc, or an init that answers something other than a
// UICollectionViewCell, yields null.
Ref<UIView> makeItem(objc::Class const& cls, std::string const& identifier)
{
    auto made = cls.alloc();
    if (!made)
        return nullptr;
    auto cell = ref_cast<UICollectionViewCell>(objc::send<Ref<NSObject>>(made, "initWithFrame:", CGRect {}));
    if (cell)
        cell->setReuseIdentifier(identifier);
    return cell;
}

}

void UICollectionView::defineMethods(objc::ClassBuilder<UICollectionView>& b)
{
    // "collectionTapped:" is also the action the constructor's tap recognizer sends, so a finger's
    // tap reaches tapped().
    b.method("initWithFrame:collectionViewLayout:", &UICollectionView::initWithFrameCollectionViewLayout);
    b.property("collectionViewLayout", &UICollectionView::collectionViewLayout, &UICollectionView::setCollectionViewLayout);
    b.property("dataSource", &UICollectionView::dataSource, &UICollectionView::setDataSource);
    b.property("allowsMultipleSelection", &UICollectionView::allowsMultipleSelection, &UICollectionView::setAllowsMultipleSelection);
    b.method("registerClass:forCellWithReuseIdentifier:", &UICollectionView::registerClassForCellWithReuseIdentifier);
    b.method("dequeueReusableCellWithReuseIdentifier:forIndexPath:", &UICollectionView::dequeueReusableCellWithReuseIdentifier);
    b.method("reloadData", &UICollectionView::reloadData);
    b.method("numberOfItemsInSection:", &UICollectionView::numberOfItemsInSection);
    b.method("cellForItemAtIndexPath:", &UICollectionView::cellForItemAtIndexPath);
    b.method("indexPathForCell:", &UICollectionView::indexPathForCell);
    b.method("indexPathForItemAtPoint:", &UICollectionView::indexPathForItemAtPoint);
    b.method("selectItemAtIndexPath:animated:scrollPosition:", &UICollectionView::selectItemAtIndexPath);
    b.method("deselectItemAtIndexPath:animated:", &UICollectionView::deselectItemAtIndexPath);
    b.method("scrollToItemAtIndexPath:atScrollPosition:animated:", &UICollectionView::scrollToItemAtIndexPath);
    b.method("collectionTapped:", &UICollectionView::tapped);
}

UICollectionView::UICollectionView(CGRect frame, Ref<UICollectionViewFlowLayout> layout)
    : UIScrollView(frame)
    , m_layout(layout ? std::move(layout) : objc::make<UICollectionViewFlowLayout>())
    , m_pool(&makeItem)
{
    auto tap = objc::make<UITapGestureRecognizer>();
    tap->initWithTarget(Ref<NSObject>(this), objc::Sel("collectionTapped:"));
    addGestureRecognizer(tap);
}

Ref<UICollectionView> UICollectionView::initWithFrameCollectionViewLayout(CGRect frame, Ref<UICollectionViewFlowLayout> layout)
{
    // Setting the layout also marks a reload, so the new frame's width is used when items are next
    // placed.
    setFrame(frame);
    setCollectionViewLayout(std::move(layout));
    return Ref<UICollectionView>(this);
}

void UICollectionView::setCollectionViewLayout(Ref<UICollectionViewFlowLayout> layout)
{
    // A null layout keeps the current one; either way every item is placed again on the next
    // layout pass.
    if (layout)
        m_layout = std::move(layout);
    reloadData();
}

void UICollectionView::setDataSource(Ref<NSObject> source)
{
    // Held weakly, so the collection does not keep its data source alive; a source that has gone
    // reads as null and shows nothing.
    m_dataSource = source;
    reloadData();
}

void UICollectionView::registerClassForCellWithReuseIdentifier(objc::Class* cls, std::string const& identifier)
{
    m_pool.registerClass(cls, identifier);
}

Ref<UICollectionViewCell> UICollectionView::dequeueReusableCellWithReuseIdentifier(std::string const& identifier, Ref<NSIndexPath>)
{
    return ref_cast<UICollectionViewCell>(m_pool.dequeue(identifier));
}

void UICollectionView::reloadData()
{
    // Only marks the reload. The data source is asked on the next layout pass, or earlier by
    // select, scroll or tap, so several calls in a row cost one reload.
    m_needsReload = true;
    setNeedsLayout();
}

void UICollectionView::reloadIfNeeded()
{
    if (!m_needsReload)
        return;
    m_needsReload = false;
    // The shown keys and cells are copied before recycleAll empties the tiles, so the delegate can
    // still be told which item each departing cell showed. It is told only after every cell is
    // back in the pool.
    std::vector<std::pair<detail::TiledCells::Key, Ref<UIView>>> shown;
    for (auto const& key : m_tiles.keys())
        shown.emplace_back(key, m_tiles.cellAt(key.first, key.second));
    m_tiles.recycleAll([&](Ref<UIView> cell) {
        auto item = ref_cast<UICollectionViewCell>(cell);
        // A cell that is not a UICollectionViewCell is queued under the empty identifier.
        m_pool.enqueue(cell, item ? item->reuseIdentifier() : std::string());
    });
    for (auto const& [key, cell] : shown)
        tellDisplay("collectionView:didEndDisplayingCell:forItemAtIndexPath:", cell, key);
    // Counts and frames are cleared before the data source check, so a missing source leaves zero
    // sections and nothing to tile.
    m_items.clear();
    m_frames.clear();
    auto source = dataSource();
    if (!source)
        return;
    auto self = Ref<UICollectionView>(this);
    // One section when the source does not answer the sections selector; negative counts become
    // zero.
    NSInteger sections = 1;
    if (source->respondsToSelector(objc::Sel("numberOfSectionsInCollectionView:")))
        sections = std::max<NSInteger>(0, objc::send<NSInteger>(source, "numberOfSectionsInCollectionView:", self));
    for (NSInteger section = 0; section < sections; ++section)
        m_items.push_back(std::max<NSInteger>(0, objc::send<NSInteger>(source, "collectionView:numberOfItemsInSection:", self, section)));
    bool const horizontal = m_layout->scrollDirection() == UICollectionViewScrollDirectionHorizontal;
    // Rows fill the width inside the content inset: the content is no wider than that room.
    UIEdgeInsets const inset = adjustedContentInset();
    // Example: bounds 320 wide with insets of 16 on each side give a room of 288. Rows are placed
    // in 288 points, and the content is 288 wide. A horizontal layout takes the whole width.
    CGFloat const room = std::max<CGFloat>(0, bounds().size.width - (horizontal ? 0 : inset.left + inset.right));
    auto placement = m_layout->place(m_items, room, bounds().size.height);
    // Flattens the per-section frames into one list in section, then item order; the tiles and the
    // hit tests walk this list.
    for (std::size_t section = 0; section < placement.frames.size(); ++section)
        for (std::size_t item = 0; item < placement.frames[section].size(); ++item)
            m_frames.push_back({ static_cast<NSInteger>(section), static_cast<NSInteger>(item), placement.frames[section][item] });
    setContentSize(horizontal ? CGSize { placement.contentWidth, bounds().size.height } : CGSize { room, placement.contentHeight });
    // Drops selections whose item no longer exists under the new counts. For example, (0, 5) is
    // dropped when section 0 now has 3 items, and any pair in a vanished section goes too.
    std::erase_if(m_selected, [&](auto const& key) {
        return key.first >= static_cast<NSInteger>(m_items.size()) || key.second >= m_items[static_cast<std::size_t>(key.first)];
    });
}

void UICollectionView::layoutSubviews()
{
    // Order matters: the reload sets the content size that restAcross reads, and both come before
    // tiling, which reads the frames.
    UIScrollView::layoutSubviews();
    reloadIfNeeded();
    restAcross();
    auto source = dataSource();
    if (!source)
        return;
    auto self = Ref<UICollectionView>(this);
    // The keys shown before this pass are matched later by binary_search, which relies on keys()
    // coming in sorted order.
    auto const before = m_tiles.keys();
    std::vector<Ref<UIView>> shownBefore;
    for (auto const& key : before)
        shownBefore.push_back(m_tiles.cellAt(key.first, key.second));
    m_tiles.show(m_frames, bounds(), *this,
        [&](NSInteger section, NSInteger item) -> Ref<UIView> {
            auto cell = ref_cast<UICollectionViewCell>(
                objc::send<Ref<NSObject>>(source, "collectionView:cellForItemAtIndexPath:", self, NSIndexPath::indexPathForItem(item, section)));
            // Every cell freshly asked of the data source takes its selected state from
            // m_selected, so selection survives reuse.
            if (cell)
                cell->setSelected(m_selected.contains({ section, item }));
            return cell;
        },
        [&](Ref<UIView> cell) {
            // Told before the cell can be taken again for an item coming into view.
            auto item = ref_cast<UICollectionViewCell>(cell);
            m_pool.enqueue(cell, item ? item->reuseIdentifier() : std::string());
            // Only cells shown before this pass get didEnd. The key is found by the cell's
            // position in shownBefore, because the tiles no longer hold it.
            auto const at = std::find(shownBefore.begin(), shownBefore.end(), cell);
            if (at != shownBefore.end())
                tellDisplay("collectionView:didEndDisplayingCell:forItemAtIndexPath:", cell, before[static_cast<std::size_t>(at - shownBefore.begin())]);
        });
    // willDisplay goes only to keys new in this pass; cells kept in view are not told again.
    for (auto const& key : m_tiles.keys())
        if (!std::binary_search(before.begin(), before.end(), key))
            tellDisplay("collectionView:willDisplayCell:forItemAtIndexPath:", m_tiles.cellAt(key.first, key.second), key);
}

void UICollectionView::reloadItemsAtIndexPaths(std::vector<Ref<NSIndexPath>> const& paths)
{
    // Null paths and items without a shown cell are skipped. Recycling the shown cell leaves the
    // item with none, so the next pass asks the data source for it again, while counts and frames
    // stay as they are.
    for (auto const& path : paths)
        if (path)
            if (auto cell = m_tiles.cellAt(path->section(), path->item()))
                recycleShown(cell, { path->section(), path->item() });
    setNeedsLayout();
}

void UICollectionView::recycleShown(Ref<UIView> cell, detail::TiledCells::Key key)
{
    // The cell is queued in the pool first, and the delegate is told afterwards.
    m_tiles.recycleAt(key, [&](Ref<UIView> recycled) {
        auto item = ref_cast<UICollectionViewCell>(recycled);
        m_pool.enqueue(recycled, item ? item->reuseIdentifier() : std::string());
    });
    tellDisplay("collectionView:didEndDisplayingCell:forItemAtIndexPath:", cell, key);
}

void UICollectionView::tellDisplay(char const* selector, Ref<UIView> const& cell, detail::TiledCells::Key key)
{
    auto del = delegate();
    auto item = ref_cast<UICollectionViewCell>(cell);
    // Silent unless the cell is a UICollectionViewCell and the delegate answers. The key is
    // (section, item), so the path is built as item, then section.
    if (item && del && del->respondsToSelector(objc::Sel(selector)))
        objc::send(del, selector, Ref<UICollectionView>(this), item, NSIndexPath::indexPathForItem(key.second, key.first));
}

// Rows cannot scroll sideways: the content rests at its left inset, so the first column keeps
// the inset's room from the left edge.
void UICollectionView::restAcross()
{
    // When the content cannot scroll sideways (the largest x offset is not above the least), any
    // other x offset is put back to the least. Horizontal layouts skip this.
    if (m_layout->scrollDirection() == UICollectionViewScrollDirectionHorizontal)
        return;
    CGFloat const least = minimumContentOffset().x;
    if (maximumContentOffset().x <= least && contentOffset().x != least)
        setContentOffset({ least, contentOffset().y });
}

void UICollectionView::setBounds(CGRect newBounds)
{
    CGSize const old = bounds().size;
    UIScrollView::setBounds(newBounds);
    bool const horizontal = m_layout && m_layout->scrollDirection() == UICollectionViewScrollDirectionHorizontal;
    // A new width changes the room rows are placed in, as does a new height for a horizontal
    // layout, so both reload. Any other change only re-tiles for the new bounds.
    if (old.width != newBounds.size.width || (horizontal && old.height != newBounds.size.height))
        reloadData();
    else
        setNeedsLayout();
}

NSInteger UICollectionView::numberOfItemsInSection(NSInteger section) const
{
    // Out-of-range sections answer 0, which is how select and tap reject paths outside the data.
    return section >= 0 && section < static_cast<NSInteger>(m_items.size()) ? m_items[static_cast<std::size_t>(section)] : 0;
}

std::vector<Ref<UICollectionViewCell>> UICollectionView::visibleCells() const
{
    std::vector<Ref<UICollectionViewCell>> cells;
    for (auto const& cell : m_tiles.cells())
        if (auto item = ref_cast<UICollectionViewCell>(cell))
            cells.push_back(item);
    return cells;
}

std::vector<Ref<NSIndexPath>> UICollectionView::indexPathsForVisibleItems() const
{
    std::vector<Ref<NSIndexPath>> paths;
    for (auto const& [section, item] : m_tiles.keys())
        paths.push_back(NSIndexPath::indexPathForItem(item, section));
    return paths;
}

Ref<UICollectionViewCell> UICollectionView::cellForItemAtIndexPath(Ref<NSIndexPath> path) const
{
    return path ? ref_cast<UICollectionViewCell>(m_tiles.cellAt(path->section(), path->item())) : nullptr;
}

Ref<NSIndexPath> UICollectionView::indexPathForCell(Ref<UICollectionViewCell> cell) const
{
    detail::TiledCells::Key key;
    // The key is filled only when keyOf finds the cell; a cell not shown answers null.
    return cell && m_tiles.keyOf(cell.get(), key) ? NSIndexPath::indexPathForItem(key.second, key.first) : nullptr;
}

Ref<NSIndexPath> UICollectionView::indexPathForItemAtPoint(CGPoint point) const
{
    // Scans the placed frames in order and answers the first hit. Rectangles are half-open, so a
    // point on an edge two items share belongs to one of them only. A miss answers null.
    for (auto const& placed : m_frames) {
        CGRect const f = placed.frame;
        if (point.x >= f.origin.x && point.x < f.origin.x + f.size.width && point.y >= f.origin.y && point.y < f.origin.y + f.size.height)
            return NSIndexPath::indexPathForItem(placed.item, placed.section);
    }
    return nullptr;
}

CGRect UICollectionView::frameOfItemAtIndexPath(Ref<NSIndexPath> path) const
{
    // Linear search. The zero rect for a null or unplaced path is what scrollToItemAtIndexPath
    // reads as "not there".
    if (path)
        for (auto const& placed : m_frames)
            if (placed.section == path->section() && placed.item == path->item())
                return placed.frame;
    return {};
}

void UICollectionView::tell(char const* selector, Ref<NSIndexPath> const& path)
{
    auto del = delegate();
    if (del && del->respondsToSelector(objc::Sel(selector)))
        objc::send(del, selector, Ref<UICollectionView>(this), path);
}

void UICollectionView::selectItemAtIndexPath(Ref<NSIndexPath> path, bool animated, NSUInteger scrollPosition)
{
    // Reloads first so counts are current. An out-of-range or null path is ignored, and the
    // delegate is never told here; only taps tell it.
    reloadIfNeeded();
    if (!path || path->item() < 0 || path->item() >= numberOfItemsInSection(path->section()))
        return;
    if (!m_allowsMultipleSelection)
        for (auto const& key : std::set(m_selected))
            deselectItemAtIndexPath(NSIndexPath::indexPathForItem(key.second, key.first), false);
    m_selected.insert({ path->section(), path->item() });
    if (auto cell = cellForItemAtIndexPath(path))
        cell->setSelected(true);
    if (scrollPosition != UICollectionViewScrollPositionNone)
        scrollToItemAtIndexPath(path, scrollPosition, animated);
}

void UICollectionView::deselectItemAtIndexPath(Ref<NSIndexPath> path, bool)
{
    if (!path)
        return;
    m_selected.erase({ path->section(), path->item() });
    if (auto cell = cellForItemAtIndexPath(path))
        cell->setSelected(false);
}

std::vector<Ref<NSIndexPath>> UICollectionView::indexPathsForSelectedItems() const
{
    std::vector<Ref<NSIndexPath>> paths;
    for (auto const& [section, item] : m_selected)
        paths.push_back(NSIndexPath::indexPathForItem(item, section));
    return paths;
}

void UICollectionView::scrollToItemAtIndexPath(Ref<NSIndexPath> path, NSUInteger scrollPosition, bool animated)
{
    // Reloads first so the frames are current. A zero-height frame, for an item that is not there
    // or a zero item height, leaves the offset alone.
    reloadIfNeeded();
    CGRect const item = frameOfItemAtIndexPath(path);
    if (item.size.height <= 0)
        return;
    CGFloat const height = bounds().size.height;
    CGFloat y = contentOffset().y;
    // Example: bounds 500 high, item at y 1000 and 100 high. Centred gives 1000 + 50 - 250 = 800.
    // Top gives 1000, and bottom gives 600. None moves only as far as needed to bring the item
    // fully in.
    if (scrollPosition & UICollectionViewScrollPositionTop)
        y = item.origin.y;
    else if (scrollPosition & UICollectionViewScrollPositionCenteredVertically)
        y = item.origin.y + item.size.height / 2 - height / 2;
    else if (scrollPosition & UICollectionViewScrollPositionBottom)
        y = item.origin.y + item.size.height - height;
    else if (item.origin.y < y)
        y = item.origin.y;
    else if (item.origin.y + item.size.height > y + height)
        y = item.origin.y + item.size.height - height;
    // Clamped to what the content allows; the upper limit is never below the least, even when the
    // content is shorter than the view.
    y = std::clamp(y, minimumContentOffset().y, std::max(minimumContentOffset().y, maximumContentOffset().y));
    setContentOffsetAnimated({ contentOffset().x, y }, animated);
    // Lays out at once, so the cells of the new offset exist when this returns.
    layoutIfNeeded();
}

bool UICollectionView::tapItemAtIndexPath(Ref<NSIndexPath> path)
{
    // Lays out first so counts and shown cells are current; a null or out-of-range path answers
    // false.
    layoutIfNeeded();
    if (!path || path->item() < 0 || path->item() >= numberOfItemsInSection(path->section()))
        return false;
    // With multiple selection a tap toggles. Otherwise it selects, and single selection drops any
    // other selection without telling the delegate about it.
    if (m_allowsMultipleSelection && m_selected.contains({ path->section(), path->item() })) {
        deselectItemAtIndexPath(path, false);
        tell("collectionView:didDeselectItemAtIndexPath:", path);
        return true;
    }
    selectItemAtIndexPath(path, false, UICollectionViewScrollPositionNone);
    tell("collectionView:didSelectItemAtIndexPath:", path);
    return true;
}

void UICollectionView::tapped(Ref<UIGestureRecognizer> recognizer)
{
    if (!recognizer)
        return;
    // A tap that misses every item gives a null path, which tapItemAtIndexPath rejects.
    CGPoint const point = recognizer->locationInView(Ref<UIView>(this));
    // A button in a cell takes its own tap.
    if (!tapFallsOnControl(*this, point))
        tapItemAtIndexPath(indexPathForItemAtPoint(point));
}

}
