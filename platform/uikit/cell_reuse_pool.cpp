/*
 * Hands out cells by identifier, reusing enqueued cells last in, first out before asking the maker
 * for a new cell of the registered class.
 */
#include "platform/uikit/cell_reuse_pool.h"

#include "platform/objc/send.h"

namespace uikit::detail {

void CellReusePool::registerClass(objc::Class const* cls, std::string const& identifier)
{
    // A null class unregisters the identifier; cells already waiting under it can still be
    // dequeued.
    if (cls)
        m_classes[identifier] = cls;
    else
        m_classes.erase(identifier);
}

Ref<UIView> CellReusePool::dequeue(std::string const& identifier)
{
    if (auto it = m_waiting.find(identifier); it != m_waiting.end() && !it->second.empty()) {
        auto cell = std::move(it->second.back());
        it->second.pop_back();
        if (cell->respondsToSelector(objc::Sel("prepareForReuse")))
            objc::send(cell, "prepareForReuse");
        return cell;
    }
    auto it = m_classes.find(identifier);
    if (it == m_classes.end())
        return nullptr;
    auto cell = m_make(*it->second, identifier);
    // Only non-null cells from the maker count toward cellsMade.
    if (cell)
        ++m_made;
    return cell;
}

void CellReusePool::enqueue(Ref<UIView> cell, std::string const& identifier)
{
    // Null cells are dropped, so dequeue never hands back a null from the waiting lists.
    if (cell)
        m_waiting[identifier].push_back(std::move(cell));
}

std::size_t CellReusePool::waiting() const
{
    std::size_t count = 0;
    for (auto const& [identifier, cells] : m_waiting)
        count += cells.size();
    return count;
}

}
