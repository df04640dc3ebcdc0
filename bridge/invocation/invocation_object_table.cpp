/*
 * Implements the bridge's keyed object table under one mutex, with a side index tying some keys to
 * a window's web object. Each removal moves the departing references into locals declared before
 * the lock, so they are released only after it is dropped. The index only ever holds keys whose
 * stored object is the indexed object.
 */
#include "bridge/invocation/invocation_object_table.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace bridge::invocation {

std::string InvocationObjectTable::nextKey()
{
    // One counter for the whole process; relaxed ordering is enough because only uniqueness of the
    // value matters.
    static std::atomic<std::uint32_t> counter { 0 };
    // Adding 1 makes the first key "native_1".
    return "native_" + std::to_string(counter.fetch_add(1, std::memory_order_relaxed) + 1);
}

void InvocationObjectTable::store(std::string key, Ref<NSObject> object)
{
    std::lock_guard lock(m_mutex);
    // Storing the same object again keeps its window index; a different object drops it.
    if (auto index = m_windowIndexes.find(key); index != m_windowIndexes.end() && index->second != object.get())
        m_windowIndexes.erase(index);
    // The replaced object leaves in `object` once the lock is dropped.
    m_objects[std::move(key)].swap(object);
}

Ref<NSObject> InvocationObjectTable::objectForKey(std::string_view key) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_objects.find(key);
    return it == m_objects.end() ? nullptr : it->second;
}

void InvocationObjectTable::remove(std::string_view key)
{
    // Declared before the lock, so it is destroyed after the lock is released.
    Ref<NSObject> leaving;
    std::lock_guard lock(m_mutex);
    if (auto index = m_windowIndexes.find(key); index != m_windowIndexes.end())
        m_windowIndexes.erase(index);
    if (auto it = m_objects.find(key); it != m_objects.end()) {
        leaving = std::move(it->second);
        m_objects.erase(it);
    }
}

void InvocationObjectTable::indexForWindow(std::string key, NSObject const* webObject)
{
    std::lock_guard lock(m_mutex);
    auto it = m_objects.find(key);
    // Indexes only when the key already holds exactly this object; otherwise nothing is recorded.
    if (it != m_objects.end() && it->second.get() == webObject)
        m_windowIndexes[std::move(key)] = webObject;
}

void InvocationObjectTable::removeKeysIndexedTo(NSObject const* webObject)
{
    // Collects the removed objects so they are released after the lock is dropped.
    std::vector<Ref<NSObject>> leaving;
    std::lock_guard lock(m_mutex);
    for (auto index = m_windowIndexes.begin(); index != m_windowIndexes.end();) {
        if (index->second != webObject) {
            ++index;
            continue;
        }
        auto it = m_objects.find(index->first);
        // Every indexed key still has its object stored, since store, remove and indexForWindow
        // keep the index in step.
        leaving.push_back(std::move(it->second));
        m_objects.erase(it);
        index = m_windowIndexes.erase(index);
    }
}

}
