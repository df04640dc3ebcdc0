/*
 * Keeps a named table of permission records in one shared instance, each with a status, how its
 * prompt is answered and the completions waiting on that prompt. request either reports a decided
 * status on a later main-loop turn or queues the completion and opens a prompt, which decide
 * closes from a delayed main-loop task or from answer. The mutex covers lookups and status writes
 * so status can be read off the main thread.
 */
#include "platform/device/device_permissions.h"

#include "platform/dispatch/main_loop.h"

#include <algorithm>

namespace foundation {

DevicePermissions& DevicePermissions::shared()
{
    static DevicePermissions permissions;
    return permissions;
}

DevicePermissions::Permission& DevicePermissions::entry(std::string_view name)
{
    std::lock_guard guard(m_mutex);
    auto found = std::find_if(m_permissions.begin(), m_permissions.end(), [&](Permission const& p) { return p.name == name; });
    if (found != m_permissions.end())
        return *found;
    // An unknown name gets an undetermined record appended; the reference returned holds only
    // until the table next grows or is reset.
    m_permissions.push_back(Permission { .name = std::string(name) });
    return m_permissions.back();
}

DevicePermissions::Permission const* DevicePermissions::find(std::string_view name) const
{
    auto found = std::find_if(m_permissions.begin(), m_permissions.end(), [&](Permission const& p) { return p.name == name; });
    return found == m_permissions.end() ? nullptr : &*found;
}

void DevicePermissions::set(std::string const& name, PermissionStatus status)
{
    // The lock is taken after entry returns because entry takes the same non-recursive mutex
    // itself.
    auto& permission = entry(name);
    std::lock_guard guard(m_mutex);
    permission.status = status;
}

void DevicePermissions::setAsk(std::string const& name, PermissionAsk ask) { entry(name).ask = ask; }

PermissionStatus DevicePermissions::status(std::string_view name) const
{
    std::lock_guard guard(m_mutex);
    auto const* permission = find(name);
    return permission ? permission->status : PermissionStatus::notDetermined;
}

void DevicePermissions::request(std::string const& name, Completion completion)
{
    auto& permission = entry(name);
    // The status is copied into the task, so a later change does not alter what this caller hears.
    if (permission.status != PermissionStatus::notDetermined) {
        dispatch::MainLoop::main().post([completion = std::move(completion), status = permission.status] {
            if (completion)
                completion(status);
        });
        return;
    }
    permission.waiting.push_back(std::move(completion));
    // A prompt already shown just gains another waiter; a new prompt bumps the counter, and a
    // byUser one then waits for answer().
    if (permission.prompting)
        return;
    permission.prompting = true;
    unsigned const prompt = ++permission.prompt;
    if (permission.ask.byUser)
        return;
    // By name: the table may grow, or be reset, before the answer comes.
    dispatch::MainLoop::main().postDelayed(permission.ask.afterSeconds, [name, prompt] {
        auto& permissions = shared();
        auto& asked = permissions.entry(name);
        // If the prompt was answered meanwhile, or replaced by a newer one with a higher counter,
        // this delayed task does nothing.
        if (asked.prompting && asked.prompt == prompt)
            permissions.decide(asked, asked.ask.answer);
    });
}

std::vector<std::string> DevicePermissions::prompts() const
{
    std::vector<std::string> names;
    for (auto const& permission : m_permissions) {
        if (permission.prompting)
            names.push_back(permission.name);
    }
    return names;
}

bool DevicePermissions::answer(std::string_view name, PermissionStatus answer)
{
    auto& permission = entry(name);
    // An unknown name still gets an undetermined record before false is answered.
    if (!permission.prompting)
        return false;
    decide(permission, answer);
    return true;
}

void DevicePermissions::decide(Permission& permission, PermissionStatus status)
{
    {
        std::lock_guard guard(m_mutex);
        // Only the status write is locked; prompting and the waiters are main-thread state.
        permission.status = status;
    }
    permission.prompting = false;
    // Taken out first: a completion may ask again, and the table may grow under it.
    auto waiting = std::exchange(permission.waiting, {});
    for (auto& completion : waiting) {
        if (completion)
            completion(status);
    }
}

void DevicePermissions::reset()
{
    auto& permissions = shared();
    std::lock_guard guard(permissions.m_mutex);
    // Every record goes; later lookups recreate them undetermined with the default ask.
    permissions.m_permissions.clear();
}

}
