#pragma once

// A scroll view of items placed by its flow layout (ui_collection_view_flow_layout.h). The
// data source (held weakly) answers "numberOfSectionsInCollectionView:" (one section when it
// does not), "collectionView:numberOfItemsInSection:" and "collectionView:cellForItemAtIndexPath:";
// the delegate (the scroll view's, held weakly) hears "collectionView:didSelectItemAtIndexPath:"
// and "collectionView:didDeselectItemAtIndexPath:" after taps, and
// "collectionView:willDisplayCell:forItemAtIndexPath:" and
// "collectionView:didEndDisplayingCell:forItemAtIndexPath:" as cells come into view (placed) and
// leave it (a reload included).
//
// Cells are made only for what shows: a layout pass places the items the bounds touch, asking
// the data source for those that came into view, and keeps those that left it for reuse under
// their identifiers, so scrolling any number of items makes about a screenful of cells.
// reloadData asks everything again on the next layout pass, reloadItemsAtIndexPaths the shown
// cells of those items only (the layout stays). dequeueReusableCellWithReuseIdentifier:
// answers a kept cell (sent prepareForReuse) or a new one of the class registered for the
// identifier, made with "initWithFrame:"; null without a class.
//
// A vertical layout's rows fill the width inside the content inset and cannot scroll sideways:
// the content rests at its left inset.
//
// Test face: tapItemAtIndexPath stands for a finger on an item (a finger's tap reaches it
// through the collection's tap recognizer too); cellsMade counts the cells ever made.
// Threading: main thread only, with a main loop installed.

#include "platform/uikit/cell_reuse_pool.h"
#include "platform/uikit/ns_index_path.h"
#include "platform/uikit/tiled_cells.h"
#include "platform/uikit/ui_collection_view_cell.h"
#include "platform/uikit/ui_collection_view_flow_layout.h"
#include "platform/uikit/ui_scroll_view.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace uikit {

class UIGestureRecognizer;

enum UICollectionViewScrollPosition : NSUInteger {
    UICollectionViewScrollPositionNone = 0,
    UICollectionViewScrollPositionTop = 1 << 0,
    UICollectionViewScrollPositionCenteredVertically = 1 << 1,
    UICollectionViewScrollPositionBottom = 1 << 2,
};

class UICollectionView : public UIScrollView {
    OBJC_CLASS(UICollectionView, UIScrollView)
public:
    static void defineMethods(objc::ClassBuilder<UICollectionView>&);
    UICollectionView() : UICollectionView(CGRect {}, objc::make<UICollectionViewFlowLayout>()) { }
    UICollectionView(CGRect frame, Ref<UICollectionViewFlowLayout> layout);
    // "initWithFrame:collectionViewLayout:".
    Ref<UICollectionView> initWithFrameCollectionViewLayout(CGRect frame, Ref<UICollectionViewFlowLayout> layout);

    Ref<UICollectionViewFlowLayout> collectionViewLayout() const { return m_layout; }
    void setCollectionViewLayout(Ref<UICollectionViewFlowLayout> layout);
    Ref<NSObject> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(Ref<NSObject> source);
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool allows) { m_allowsMultipleSelection = allows; }

    // "registerClass:forCellWithReuseIdentifier:".
    void registerClassForCellWithReuseIdentifier(objc::Class* cls, std::string const& identifier);
    // "dequeueReusableCellWithReuseIdentifier:forIndexPath:".
    Ref<UICollectionViewCell> dequeueReusableCellWithReuseIdentifier(std::string const& identifier, Ref<NSIndexPath>);

    void reloadData();
    void reloadItemsAtIndexPaths(std::vector<Ref<NSIndexPath>> const& paths);
    NSInteger numberOfSections() const { return static_cast<NSInteger>(m_items.size()); }
    NSInteger numberOfItemsInSection(NSInteger section) const;
    // In section, then item order.
    std::vector<Ref<UICollectionViewCell>> visibleCells() const;
    std::vector<Ref<NSIndexPath>> indexPathsForVisibleItems() const;
    Ref<UICollectionViewCell> cellForItemAtIndexPath(Ref<NSIndexPath> path) const;
    Ref<NSIndexPath> indexPathForCell(Ref<UICollectionViewCell> cell) const;
    Ref<NSIndexPath> indexPathForItemAtPoint(CGPoint point) const;
    // Content coordinates; zero for an item that is not there.
    CGRect frameOfItemAtIndexPath(Ref<NSIndexPath> path) const;

    void selectItemAtIndexPath(Ref<NSIndexPath> path, bool animated, NSUInteger scrollPosition);
    void deselectItemAtIndexPath(Ref<NSIndexPath> path, bool animated);
    std::vector<Ref<NSIndexPath>> indexPathsForSelectedItems() const;
    // "scrollToItemAtIndexPath:atScrollPosition:animated:": the item's row at the top, the
    // middle or the bottom, as far as the content lets the offset go; none only brings it in.
    void scrollToItemAtIndexPath(Ref<NSIndexPath> path, NSUInteger scrollPosition, bool animated);

    void layoutSubviews() override;
    void setBounds(CGRect bounds) override;

    // Test face.
    bool tapItemAtIndexPath(Ref<NSIndexPath> path);
    std::size_t cellsMade() const { return m_pool.cellsMade(); }

private:
    void tapped(Ref<UIGestureRecognizer> recognizer);
    void reloadIfNeeded();
    void restAcross();
    void tell(char const* selector, Ref<NSIndexPath> const& path);
    void tellDisplay(char const* selector, Ref<UIView> const& cell, detail::TiledCells::Key key);
    // Recycles a shown cell, telling the delegate it left the view.
    void recycleShown(Ref<UIView> cell, detail::TiledCells::Key key);

    Ref<UICollectionViewFlowLayout> m_layout;
    Weak<NSObject> m_dataSource;
    bool m_allowsMultipleSelection { false };
    detail::CellReusePool m_pool;
    detail::TiledCells m_tiles;
    std::vector<NSInteger> m_items;
    std::vector<detail::PlacedItem> m_frames;
    std::set<std::pair<NSInteger, NSInteger>> m_selected;
    bool m_needsReload { true };
};

}
