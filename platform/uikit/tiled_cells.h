#pragma once

// Internal to the table and collection views: the cells on screen of a list of placed items.
// Given every item's frame (content coordinates) and the visible rectangle, `show` keeps a
// cell for each item that the rectangle touches, asking `cellFor` for the ones that came into
// view and handing the ones that left it to `recycle`. A reload forgets the placed cells (all
// recycled) so that each is asked for again.
//
// Threading: main thread only.

#include "platform/uikit/ns_index_path.h"
#include "platform/uikit/ui_view.h"

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace uikit::detail {

struct PlacedItem {
    NSInteger section;
    NSInteger item;
    CGRect frame;
};

class TiledCells {
public:
    using Key = std::pair<NSInteger, NSInteger>;
    using CellFor = std::function<Ref<UIView>(NSInteger section, NSInteger item)>;
    using Recycle = std::function<void(Ref<UIView>)>;

    void show(std::vector<PlacedItem> const& items, CGRect visible, UIView& container, CellFor const& cellFor, Recycle const& recycle);
    void recycleAll(Recycle const& recycle);
    // The cell of one place leaves it, so that it is asked for again; false when none shows there.
    bool recycleAt(Key key, Recycle const& recycle);
    // In section, then item order.
    std::vector<Ref<UIView>> cells() const;
    std::vector<Key> keys() const;
    Ref<UIView> cellAt(NSInteger section, NSInteger item) const;
    // The place of a cell on screen; false when it is none of them.
    bool keyOf(UIView const* cell, Key& key) const;

private:
    std::map<Key, Ref<UIView>> m_cells;
};

}
