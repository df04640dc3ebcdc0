/*
 * Keeps app-lifetime objects as key and object pairs in insertion order, found by a linear scan.
 * add never replaces a key already held, frameWillClose tells every object, and clear releases
 * them newest first.
 */
#include "runtime/app/app_scoped_objects.h"

#include "platform/dispatch/main_thread_check.h"

#include <algorithm>

namespace runtime {

std::shared_ptr<AppScoped> AppScopedObjects::find(std::string_view key) const
{
    VX_CHECK_MAIN_THREAD();
    auto found = std::find_if(m_objects.begin(), m_objects.end(), [&](auto const& entry) { return entry.first == key; });
    return found == m_objects.end() ? nullptr : found->second;
}

std::shared_ptr<AppScoped> AppScopedObjects::add(std::string key, std::shared_ptr<AppScoped> object)
{
    if (auto earlier = find(key))
        return earlier;
    m_objects.emplace_back(std::move(key), object);
    return object;
}

void AppScopedObjects::frameWillClose(std::string const& frameID)
{
    VX_CHECK_MAIN_THREAD();
    // An object's closing may add others.
    auto const objects = m_objects;
    for (auto const& [key, object] : objects)
        object->frameWillClose(frameID);
}

void AppScopedObjects::clear()
{
    // Moved out first: what an object's end does cannot reach a half-cleared list.
    auto objects = std::move(m_objects);
    m_objects.clear();
    // Popping from the back drops the newest object's reference first.
    while (!objects.empty())
        objects.pop_back();
}

}
