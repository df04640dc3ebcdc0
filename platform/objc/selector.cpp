/*
 * Interns selector names in one process-wide set with its own lock, kept apart from the runtime
 * lock. Each Sel holds a pointer to the stored string, so equal names share one address and Sel
 * compares by pointer.
 */
#include "platform/objc/selector.h"

#include "platform/objc/runtime_lock.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <unordered_set>

namespace objc {

namespace {

struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
};

// Interned names live for the whole process; node storage keeps their addresses fixed.
struct Names {
    detail::RuntimeLock mutex;
    std::unordered_set<std::string, NameHash, std::equal_to<>> set;
};

Names& names()
{
    static auto* table = new Names;
    return *table;
}

}

Sel::Sel(std::string_view name)
{
    auto& table = names();
    {
        // The common case: a name already seen is found under the shared lock alone.
        std::shared_lock lock(table.mutex);
        if (auto it = table.set.find(name); it != table.set.end()) {
            m_name = &*it;
            return;
        }
    }
    std::unique_lock lock(table.mutex);
    // Another thread may insert the same name between the two locks; emplace then returns the
    // existing element, so both callers get one address.
    m_name = &*table.set.emplace(name).first;
}

std::string const& Sel::name() const
{
    static std::string const empty;
    // A default Sel has no name, giving an empty string here and zero arguments below.
    return m_name ? *m_name : empty;
}

std::size_t Sel::argumentCount() const
{
    return m_name ? static_cast<std::size_t>(std::count(m_name->begin(), m_name->end(), ':')) : 0;
}

}
