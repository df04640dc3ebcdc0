#pragma once

// Internal to the table and collection views: cells by reuse identifier. A class is registered
// per identifier; dequeuing answers a cell that left the screen when one waits (sent
// "prepareForReuse" first), else a new one
// of the class, made by `make`. Counts the cells it made, so that scrolling shows that cells
// are made per screenful, not per row.
//
// Threading: main thread only.

#include "platform/objc/class.h"
#include "platform/uikit/ui_view.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace uikit::detail {

class CellReusePool {
public:
    using Maker = std::function<Ref<UIView>(objc::Class const&, std::string const& identifier)>;
    explicit CellReusePool(Maker make) : m_make(std::move(make)) { }

    void registerClass(objc::Class const* cls, std::string const& identifier);
    bool isRegistered(std::string const& identifier) const { return m_classes.contains(identifier); }
    // Null for an identifier without a class and no waiting cell.
    Ref<UIView> dequeue(std::string const& identifier);
    // A cell off the screen, waiting under its identifier.
    void enqueue(Ref<UIView> cell, std::string const& identifier);
    std::size_t cellsMade() const { return m_made; }
    std::size_t waiting() const;

private:
    Maker m_make;
    std::map<std::string, objc::Class const*> m_classes;
    std::map<std::string, std::vector<Ref<UIView>>> m_waiting;
    std::size_t m_made { 0 };
};

}
