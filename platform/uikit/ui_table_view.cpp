/*
 * Lays a data source's rows out top to bottom and shows cells for them through a tiling helper and
 * a reuse pool. reloadData only marks the table and asks for layout; the next layoutSubviews
 * rebuilds row counts and frames, then hands them with the bounds to m_tiles, which makes cells
 * through the data source and recycles them into m_pool. Selection is a set of (section, row) keys
 * shared by the select calls, the cell maker and reload, which drops keys that no longer exist. A
 * tap recognizer reports its point to tapped, which maps it to a row and selects it as a finger
 * would.
 */
#include "platform/uikit/ui_table_view.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"
#include "platform/uikit/ui_tap_gesture_recognizer.h"
#include "platform/uikit/ui_control.h"

#include <algorithm>

namespace uikit {

OBJC_DEFINE_CLASS(UITableView)

namespace {

// Builds a row from a class and reuse identifier in the default style; m_pool is constructed with
// it.
Ref<UIView> makeRow(objc::Class const& cls, std::string const& identifier)
{
    auto made = cls.alloc();
    if (!made)
        return nullptr;
    auto cell = objc::send<Ref<NSObject>>(made, "initWithStyle:reuseIdentifier:", NSInteger(UITableViewCellStyleDefault), identifier);
    // Null when alloc fails or the object made is not a UITableViewCell.
    return ref_cast<UITableViewCell>(cell);
}

}

void UITableView::defineMethods(objc::ClassBuilder<UITableView>& b)
{
    b.method("initWithFrame:style:", &UITableView::initWithFrameStyle);
    b.property("dataSource", &UITableView::dataSource, &UITableView::setDataSource);
    b.property("rowHeight", &UITableView::rowHeight, &UITableView::setRowHeight);
    b.property("tableFooterView", &UITableView::tableFooterView, &UITableView::setTableFooterView);
    b.property("separatorStyle", &UITableView::separatorStyle, &UITableView::setSeparatorStyle);
    b.method("registerClass:forCellReuseIdentifier:", &UITableView::registerClassForCellReuseIdentifier);
    b.method("dequeueReusableCellWithIdentifier:", &UITableView::dequeueReusableCellWithIdentifier);
    b.method("dequeueReusableCellWithIdentifier:forIndexPath:", &UITableView::dequeueReusableCellWithIdentifierForIndexPath);
    b.method("reloadData", &UITableView::reloadData);
    b.method("numberOfRowsInSection:", &UITableView::numberOfRowsInSection);
    b.method("cellForRowAtIndexPath:", &UITableView::cellForRowAtIndexPath);
    b.method("indexPathForCell:", &UITableView::indexPathForCell);
    b.method("selectRowAtIndexPath:animated:scrollPosition:", &UITableView::selectRowAtIndexPath);
    b.method("deselectRowAtIndexPath:animated:", &UITableView::deselectRowAtIndexPath);
    b.method("indexPathForSelectedRow", &UITableView::indexPathForSelectedRow);
    b.method("scrollToRowAtIndexPath:atScrollPosition:animated:", &UITableView::scrollToRowAtIndexPath);
    b.method("tableTapped:", &UITableView::tapped);
}

UITableView::UITableView(CGRect frame, NSInteger style)
    : UIScrollView(frame)
    , m_style(style)
    , m_pool(&makeRow)
{
    setBackgroundColor(UIColor::whiteColor());
    // Taps reach tapped through "tableTapped:", which defineMethods maps to it.
    auto tap = objc::make<UITapGestureRecognizer>();
    tap->initWithTarget(Ref<NSObject>(this), objc::Sel("tableTapped:"));
    addGestureRecognizer(tap);
}

Ref<UITableView> UITableView::initWithFrameStyle(CGRect frame, NSInteger style)
{
    setFrame(frame);
    m_style = style;
    return Ref<UITableView>(this);
}

void UITableView::setDataSource(Ref<NSObject> source)
{
    m_dataSource = source;
    reloadData();
}

void UITableView::setRowHeight(CGFloat height)
{
    // A zero or negative height falls back to 44.
    m_rowHeight = height > 0 ? height : 44;
    reloadData();
}

void UITableView::setTableFooterView(Ref<UIView> view)
{
    // The old footer leaves the view before the new one joins, and the reload places the new one
    // below the last row.
    if (m_footer)
        m_footer->removeFromSuperview();
    m_footer = std::move(view);
    if (m_footer)
        addSubview(m_footer);
    reloadData();
}

void UITableView::registerClassForCellReuseIdentifier(objc::Class* cls, std::string const& identifier)
{
    m_pool.registerClass(cls, identifier);
}

Ref<UITableViewCell> UITableView::dequeueReusableCellWithIdentifier(std::string const& identifier)
{
    return ref_cast<UITableViewCell>(m_pool.dequeue(identifier));
}

Ref<UITableViewCell> UITableView::dequeueReusableCellWithIdentifierForIndexPath(std::string const& identifier, Ref<NSIndexPath>)
{
    // The index path plays no part in choosing the cell.
    return dequeueReusableCellWithIdentifier(identifier);
}

void UITableView::reloadData()
{
    // The work waits for reloadIfNeeded at the next layout, so several changes in a row rebuild
    // only once.
    m_needsReload = true;
    setNeedsLayout();
}

void UITableView::reloadIfNeeded()
{
    if (!m_needsReload)
        return;
    m_needsReload = false;
    // Every shown cell goes back to the pool under its reuse identifier, or the empty one when it
    // is not a UITableViewCell.
    m_tiles.recycleAll([&](Ref<UIView> cell) {
        auto row = ref_cast<UITableViewCell>(cell);
        m_pool.enqueue(cell, row ? row->reuseIdentifier() : std::string());
    });
    m_rows.clear();
    m_frames.clear();
    auto source = dataSource();
    auto self = Ref<UITableView>(this);
    if (source) {
        NSInteger sections = 1;
        // One section unless the data source answers; negative counts here and for rows become
        // zero.
        if (source->respondsToSelector(objc::Sel("numberOfSectionsInTableView:")))
            sections = std::max<NSInteger>(0, objc::send<NSInteger>(source, "numberOfSectionsInTableView:", self));
        auto del = delegate();
        // Heights come from the delegate when it answers, else every row takes m_rowHeight.
        bool const heights = del && del->respondsToSelector(objc::Sel("tableView:heightForRowAtIndexPath:"));
        CGFloat y = 0;
        for (NSInteger section = 0; section < sections; ++section) {
            NSInteger const rows = std::max<NSInteger>(0, objc::send<NSInteger>(source, "tableView:numberOfRowsInSection:", self, section));
            m_rows.push_back(rows);
            for (NSInteger row = 0; row < rows; ++row) {
                CGFloat height = m_rowHeight;
                if (heights)
                    height = objc::send<CGFloat>(del, "tableView:heightForRowAtIndexPath:", self, NSIndexPath::indexPathForRow(row, section));
                // Rows stack from y = 0. With height 44 and sections of 3 and 2 rows the last row
                // ends at 220, and a 50-point footer makes the content 270 high.
                m_frames.push_back({ section, row, { { 0, y }, { bounds().size.width, height } } });
                y += height;
            }
        }
        if (m_footer) {
            CGRect f = m_footer->frame();
            m_footer->setFrame({ { 0, y }, { bounds().size.width, f.size.height } });
            y += f.size.height;
        }
        // Without a data source the content size is left as it was.
        setContentSize({ bounds().size.width, y });
    }
    // Drops selected keys whose section or row is gone; with no data source m_rows is empty, so
    // every key goes.
    std::erase_if(m_selected, [&](auto const& key) {
        return key.first >= static_cast<NSInteger>(m_rows.size()) || key.second >= m_rows[static_cast<std::size_t>(key.first)];
    });
}

std::vector<detail::PlacedItem> UITableView::placed() const
{
    // The stored frames carry the width from the last reload, so each copy takes the current
    // bounds width.
    std::vector<detail::PlacedItem> items = m_frames;
    for (auto& item : items)
        item.frame.size.width = bounds().size.width;
    return items;
}

void UITableView::layoutSubviews()
{
    UIScrollView::layoutSubviews();
    // Reloads before tiling, so the tiles work from current frames.
    reloadIfNeeded();
    auto source = dataSource();
    if (!source)
        return;
    auto self = Ref<UITableView>(this);
    // New cells take their selected state from m_selected, so a selected row stays marked when its
    // cell is recycled and shown again.
    m_tiles.show(placed(), bounds(), *this,
        [&](NSInteger section, NSInteger row) -> Ref<UIView> {
            auto cell = objc::send<Ref<NSObject>>(source, "tableView:cellForRowAtIndexPath:", self, NSIndexPath::indexPathForRow(row, section));
            auto shown = ref_cast<UITableViewCell>(cell);
            if (shown)
                shown->setSelected(m_selected.contains({ section, row }));
            return shown;
        },
        [&](Ref<UIView> cell) {
            auto row = ref_cast<UITableViewCell>(cell);
            m_pool.enqueue(cell, row ? row->reuseIdentifier() : std::string());
        });
    // Keeps the footer above cells added during tiling.
    if (m_footer)
        bringSubviewToFront(m_footer);
}

void UITableView::setBounds(CGRect newBounds)
{
    CGSize const old = bounds().size;
    UIScrollView::setBounds(newBounds);
    // Frames carry the width, so a width change needs a full reload; a scroll moves only the
    // origin and needs just a new tiling.
    if (old.width != newBounds.size.width)
        reloadData();
    else
        setNeedsLayout();
}

NSInteger UITableView::numberOfRowsInSection(NSInteger section) const
{
    // Counts come from the last reload; a section out of range has zero rows.
    return section >= 0 && section < static_cast<NSInteger>(m_rows.size()) ? m_rows[static_cast<std::size_t>(section)] : 0;
}

std::vector<Ref<UITableViewCell>> UITableView::visibleCells() const
{
    std::vector<Ref<UITableViewCell>> cells;
    for (auto const& cell : m_tiles.cells())
        if (auto row = ref_cast<UITableViewCell>(cell))
            cells.push_back(row);
    return cells;
}

std::vector<Ref<NSIndexPath>> UITableView::indexPathsForVisibleRows() const
{
    std::vector<Ref<NSIndexPath>> paths;
    for (auto const& [section, row] : m_tiles.keys())
        paths.push_back(NSIndexPath::indexPathForRow(row, section));
    return paths;
}

Ref<UITableViewCell> UITableView::cellForRowAtIndexPath(Ref<NSIndexPath> path) const
{
    // Only cells m_tiles holds now are found; any other row gives null.
    return path ? ref_cast<UITableViewCell>(m_tiles.cellAt(path->section(), path->row())) : nullptr;
}

Ref<NSIndexPath> UITableView::indexPathForCell(Ref<UITableViewCell> cell) const
{
    detail::TiledCells::Key key;
    return cell && m_tiles.keyOf(cell.get(), key) ? NSIndexPath::indexPathForRow(key.second, key.first) : nullptr;
}

CGRect UITableView::rectForRowAtIndexPath(Ref<NSIndexPath> path) const
{
    if (path)
        for (auto const& item : placed())
            if (item.section == path->section() && item.item == path->row())
                return item.frame;
    return {};
}

Ref<NSIndexPath> UITableView::indexPathForRowAtPoint(CGPoint point) const
{
    for (auto const& item : placed()) {
        CGRect const f = item.frame;
        // The point is in content coordinates. Only rows are scanned, so a point on the footer,
        // past the last row or outside the width gives null.
        if (point.y >= f.origin.y && point.y < f.origin.y + f.size.height && point.x >= 0 && point.x < f.size.width)
            return NSIndexPath::indexPathForRow(item.item, item.section);
    }
    return nullptr;
}

void UITableView::selectRowAtIndexPath(Ref<NSIndexPath> path, bool animated, NSInteger scrollPosition)
{
    // Null paths and rows outside the last reload's counts are ignored.
    if (!path || path->row() >= numberOfRowsInSection(path->section()) || path->row() < 0)
        return;
    // Adds to the set without clearing it, so code can select several rows; a tap clears the
    // others first.
    m_selected.insert({ path->section(), path->row() });
    if (auto cell = cellForRowAtIndexPath(path))
        cell->setSelected(true);
    if (scrollPosition != UITableViewScrollPositionNone)
        scrollToRowAtIndexPath(path, scrollPosition, animated);
}

void UITableView::deselectRowAtIndexPath(Ref<NSIndexPath> path, bool)
{
    if (!path)
        return;
    m_selected.erase({ path->section(), path->row() });
    if (auto cell = cellForRowAtIndexPath(path))
        cell->setSelected(false);
}

Ref<NSIndexPath> UITableView::indexPathForSelectedRow() const
{
    // The set is ordered, so this is the lowest section and within it the lowest row.
    return m_selected.empty() ? nullptr : NSIndexPath::indexPathForRow(m_selected.begin()->second, m_selected.begin()->first);
}

void UITableView::scrollToRowAtIndexPath(Ref<NSIndexPath> path, NSInteger scrollPosition, bool animated)
{
    // Rebuilds the frames first so a pending reload does not leave them stale.
    reloadIfNeeded();
    CGRect const row = rectForRowAtIndexPath(path);
    // A zero-height rect means the path matched no row, so nothing moves.
    if (row.size.height <= 0)
        return;
    CGFloat const height = bounds().size.height;
    CGFloat y = contentOffset().y;
    switch (scrollPosition) {
    case UITableViewScrollPositionTop:
        y = row.origin.y;
        break;
    case UITableViewScrollPositionMiddle:
        y = row.origin.y + row.size.height / 2 - height / 2;
        break;
    case UITableViewScrollPositionBottom:
        y = row.origin.y + row.size.height - height;
        break;
    default:
        // With no position given, the view moves the least that shows the whole row: in a 400-high
        // view at offset 0, a 44-high row at y 440 ends at 484, so y becomes 84.
        if (row.origin.y < y)
            y = row.origin.y;
        else if (row.origin.y + row.size.height > y + height)
            y = row.origin.y + row.size.height - height;
        break;
    }
    // The upper bound never falls below the lower one, so content shorter than the view clamps to
    // the minimum.
    y = std::clamp(y, minimumContentOffset().y, std::max(minimumContentOffset().y, maximumContentOffset().y));
    setContentOffsetAnimated({ contentOffset().x, y }, animated);
    // Lays out at once, so the shown cells match the offset reached so far.
    layoutIfNeeded();
}

bool UITableView::tapRowAtIndexPath(Ref<NSIndexPath> path)
{
    // Applies any pending reload so the range check below uses current counts.
    layoutIfNeeded();
    if (!path || path->row() < 0 || path->row() >= numberOfRowsInSection(path->section()))
        return false;
    // Iterates over a copy, because each deselection erases from m_selected.
    for (auto const& key : std::set(m_selected))
        deselectRowAtIndexPath(NSIndexPath::indexPathForRow(key.second, key.first), false);
    selectRowAtIndexPath(path, false, UITableViewScrollPositionNone);
    auto del = delegate();
    // The delegate hears of the selection only after the table has marked the row.
    if (del && del->respondsToSelector(objc::Sel("tableView:didSelectRowAtIndexPath:")))
        objc::send(del, "tableView:didSelectRowAtIndexPath:", Ref<UITableView>(this), path);
    return true;
}

void UITableView::tapped(Ref<UIGestureRecognizer> recognizer)
{
    if (!recognizer)
        return;
    CGPoint const point = recognizer->locationInView(Ref<UIView>(this));
    // A button in a cell takes its own tap.
    if (!tapFallsOnControl(*this, point))
        tapRowAtIndexPath(indexPathForRowAtPoint(point));
}

}
