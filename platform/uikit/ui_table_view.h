#pragma once

// A scroll view of rows in sections, one above the other, full width. The data source (held
// weakly) answers "numberOfSectionsInTableView:" (one section when it does not),
// "tableView:numberOfRowsInSection:" and "tableView:cellForRowAtIndexPath:"; the delegate (the
// scroll view's, held weakly) may answer "tableView:heightForRowAtIndexPath:" (else rowHeight)
// and hears "tableView:didSelectRowAtIndexPath:" after a tap selects a row. A footer view
// follows the last row at its own height.
//
// Rows are made only for what shows: a layout pass places the rows the bounds touch, asking
// the data source for those that came into view, and keeps those that left it for reuse under
// their identifiers. reloadData asks everything again on the next layout pass. Cells come from
// dequeueReusableCellWithIdentifier: (a kept row, else a new one of the class registered for the
// identifier, made with "initWithStyle:reuseIdentifier:"; null without a class).
//
// Test face: tapRowAtIndexPath stands for a finger on a row (a finger's tap on a row reaches it
// through the table's tap recognizer too); cellsMade counts the rows ever made.
// Threading: main thread only, with a main loop installed.

#include "platform/uikit/cell_reuse_pool.h"
#include "platform/uikit/ns_index_path.h"
#include "platform/uikit/tiled_cells.h"
#include "platform/uikit/ui_scroll_view.h"
#include "platform/uikit/ui_table_view_cell.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace uikit {

class UIGestureRecognizer;

enum UITableViewStyle : NSInteger {
    UITableViewStylePlain = 0,
    UITableViewStyleGrouped = 1,
};

enum UITableViewScrollPosition : NSInteger {
    UITableViewScrollPositionNone = 0,
    UITableViewScrollPositionTop = 1,
    UITableViewScrollPositionMiddle = 2,
    UITableViewScrollPositionBottom = 3,
};

class UITableView : public UIScrollView {
    OBJC_CLASS(UITableView, UIScrollView)
public:
    static void defineMethods(objc::ClassBuilder<UITableView>&);
    UITableView() : UITableView(CGRect {}, UITableViewStylePlain) { }
    UITableView(CGRect frame, NSInteger style);
    // "initWithFrame:style:".
    Ref<UITableView> initWithFrameStyle(CGRect frame, NSInteger style);

    NSInteger style() const { return m_style; }
    Ref<NSObject> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(Ref<NSObject> source);
    CGFloat rowHeight() const { return m_rowHeight; }
    void setRowHeight(CGFloat height);
    Ref<UIView> tableFooterView() const { return m_footer; }
    void setTableFooterView(Ref<UIView> view);
    NSInteger separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(NSInteger style) { m_separatorStyle = style; }

    // "registerClass:forCellReuseIdentifier:".
    void registerClassForCellReuseIdentifier(objc::Class* cls, std::string const& identifier);
    Ref<UITableViewCell> dequeueReusableCellWithIdentifier(std::string const& identifier);
    Ref<UITableViewCell> dequeueReusableCellWithIdentifierForIndexPath(std::string const& identifier, Ref<NSIndexPath>);

    void reloadData();
    NSInteger numberOfSections() const { return static_cast<NSInteger>(m_rows.size()); }
    NSInteger numberOfRowsInSection(NSInteger section) const;
    // Top to bottom.
    std::vector<Ref<UITableViewCell>> visibleCells() const;
    std::vector<Ref<NSIndexPath>> indexPathsForVisibleRows() const;
    Ref<UITableViewCell> cellForRowAtIndexPath(Ref<NSIndexPath> path) const;
    Ref<NSIndexPath> indexPathForCell(Ref<UITableViewCell> cell) const;
    // Content coordinates; zero for a row that is not there.
    CGRect rectForRowAtIndexPath(Ref<NSIndexPath> path) const;
    Ref<NSIndexPath> indexPathForRowAtPoint(CGPoint point) const;

    void selectRowAtIndexPath(Ref<NSIndexPath> path, bool animated, NSInteger scrollPosition);
    void deselectRowAtIndexPath(Ref<NSIndexPath> path, bool animated);
    Ref<NSIndexPath> indexPathForSelectedRow() const;
    void scrollToRowAtIndexPath(Ref<NSIndexPath> path, NSInteger scrollPosition, bool animated);

    void layoutSubviews() override;
    void setBounds(CGRect bounds) override;

    // Test face.
    bool tapRowAtIndexPath(Ref<NSIndexPath> path);
    std::size_t cellsMade() const { return m_pool.cellsMade(); }

private:
    void tapped(Ref<UIGestureRecognizer> recognizer);
    void reloadIfNeeded();
    std::vector<detail::PlacedItem> placed() const;

    NSInteger m_style;
    Weak<NSObject> m_dataSource;
    CGFloat m_rowHeight { 44 };
    Ref<UIView> m_footer;
    NSInteger m_separatorStyle { 1 };
    detail::CellReusePool m_pool;
    detail::TiledCells m_tiles;
    // Rows per section and each row's frame, as of the last reload.
    std::vector<NSInteger> m_rows;
    std::vector<detail::PlacedItem> m_frames;
    std::set<std::pair<NSInteger, NSInteger>> m_selected;
    bool m_needsReload { true };
};

}
