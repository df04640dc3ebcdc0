/*
 * Keeps a map from (section, item) to the cell showing that place. show works out the wanted
 * places from each frame and the visible rectangle, recycles cells that are no longer wanted, and
 * then fetches, frames and attaches cells for the rest. recycleAll and recycleAt empty the map
 * completely or at one place. The read accessors walk the map in key order or search it.
 */
#include "platform/uikit/tiled_cells.h"

#include "platform/uikit/cg_geometry.h"

#include <set>

namespace uikit::detail {

namespace {

// The comparisons are strict, so rectangles that only share an edge do not touch. For example, an
// item at x 0 with width 10 misses a visible rectangle starting at x 10, because 10 < 10 is false.
bool touches(CGRect a, CGRect b)
{
    return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width && a.origin.y < b.origin.y + b.size.height
        && b.origin.y < a.origin.y + a.size.height;
}

}

void TiledCells::show(std::vector<PlacedItem> const& items, CGRect visible, UIView& container, CellFor const& cellFor,
    Recycle const& recycle)
{
    std::set<Key> wanted;
    for (auto const& placed : items)
        if (touches(placed.frame, visible))
            wanted.insert({ placed.section, placed.item });
    // Each cell is erased from the map before it is detached and passed to recycle, so recycle
    // never finds it still listed.
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        if (wanted.contains(it->first)) {
            ++it;
            continue;
        }
        auto cell = std::move(it->second);
        it = m_cells.erase(it);
        cell->removeFromSuperview();
        recycle(std::move(cell));
    }
    // This walks the items in the order given. An item listed twice reuses the cell made the first
    // time and ends up with the later frame.
    for (auto const& placed : items) {
        Key const key { placed.section, placed.item };
        if (!wanted.contains(key))
            continue;
        // operator[] adds an empty entry for a new place. When cellFor gives null, that entry is
        // erased so the map never holds a null cell.
        auto& cell = m_cells[key];
        if (!cell) {
            cell = cellFor(placed.section, placed.item);
            if (!cell) {
                m_cells.erase(key);
                continue;
            }
        }
        cell->setFrame(placed.frame);
        // A cell is attached only when it is not already in the container. Index 0 places new
        // cells behind the container's other subviews.
        if (cell->superview().get() != &container)
            container.insertSubviewAtIndex(cell, 0);
    }
}

void TiledCells::recycleAll(Recycle const& recycle)
{
    // The map is moved out first, so recycle callbacks see it empty. clear() gives the moved-from
    // map a defined empty state.
    auto cells = std::move(m_cells);
    m_cells.clear();
    for (auto& [key, cell] : cells) {
        cell->removeFromSuperview();
        recycle(std::move(cell));
    }
}

bool TiledCells::recycleAt(Key key, Recycle const& recycle)
{
    auto it = m_cells.find(key);
    if (it == m_cells.end())
        return false;
    auto cell = std::move(it->second);
    m_cells.erase(it);
    cell->removeFromSuperview();
    recycle(std::move(cell));
    return true;
}

std::vector<Ref<UIView>> TiledCells::cells() const
{
    std::vector<Ref<UIView>> result;
    for (auto const& [key, cell] : m_cells)
        result.push_back(cell);
    return result;
}

std::vector<TiledCells::Key> TiledCells::keys() const
{
    std::vector<Key> result;
    for (auto const& [key, cell] : m_cells)
        result.push_back(key);
    return result;
}

Ref<UIView> TiledCells::cellAt(NSInteger section, NSInteger item) const
{
    auto it = m_cells.find({ section, item });
    return it == m_cells.end() ? nullptr : it->second;
}

// This is a linear search comparing pointers against every cell shown.
bool TiledCells::keyOf(UIView const* cell, Key& key) const
{
    for (auto const& [place, shown] : m_cells)
        if (shown.get() == cell) {
            key = place;
            return true;
        }
    return false;
}

}
