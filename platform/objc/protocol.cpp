/*
 * Keeps protocol records and the process-wide table of registered names. Records go into a list
 * that is never freed, so pointers to them stay valid whether or not they are registered. Method
 * and adopted lists are guarded by the runtime lock. Lookups through adopted protocols copy the
 * adopted list and drop the lock before recursing, because that lock is never held twice on one
 * thread.
 */
#include "platform/objc/protocol.h"

#include "platform/objc/class_builder.h"
#include "platform/objc/runtime_lock.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <shared_mutex>

OBJC_DEFINE_CLASS(objc::Protocol)

namespace objc {

using detail::runtimeLock;

namespace {

std::map<std::string, Protocol*, std::less<>>& protocols()
{
    // Never destroyed, so the table stays usable during static destruction.
    static auto* table = new std::map<std::string, Protocol*, std::less<>>;
    return *table;
}

}

Protocol* Protocol::create(std::string name, std::vector<MethodDescription> methods)
{
    auto* protocol = new Protocol(std::move(name));
    protocol->m_methods = std::move(methods);
    // Protocol records live as long as the process, registered or not.
    static auto* all = new std::vector<Protocol*>;
    std::unique_lock lock(runtimeLock());
    all->push_back(protocol);
    return protocol;
}

void Protocol::addMethodDescription(MethodDescription description)
{
    std::unique_lock lock(runtimeLock());
    m_methods.push_back(std::move(description));
}

std::optional<MethodDescription> Protocol::methodDescription(Sel sel, bool required, bool instance) const
{
    // Filled under the shared lock and walked after it is released, since each recursive call
    // takes the lock itself.
    std::vector<Protocol*> adopted;
    {
        std::shared_lock lock(runtimeLock());
        for (auto const& method : m_methods) {
            // Selector, required and instance must all match; a selector described only as
            // optional is not found when a required one is asked for.
            if (method.selector == sel && method.required == required && method.instance == instance)
                return method;
        }
        adopted = m_adopted;
    }
    for (Protocol* protocol : adopted) {
        if (auto found = protocol->methodDescription(sel, required, instance))
            return found;
    }
    return std::nullopt;
}

std::vector<MethodDescription> Protocol::methodDescriptions(bool required, bool instance) const
{
    std::shared_lock lock(runtimeLock());
    std::vector<MethodDescription> list;
    for (auto const& method : m_methods) {
        if (method.required == required && method.instance == instance)
            list.push_back(method);
    }
    return list;
}

void Protocol::addProtocol(Protocol* protocol)
{
    if (!protocol || protocol == this)
        return;
    std::unique_lock lock(runtimeLock());
    // Adopting the same protocol twice keeps a single entry.
    if (std::find(m_adopted.begin(), m_adopted.end(), protocol) == m_adopted.end())
        m_adopted.push_back(protocol);
}

bool Protocol::conformsTo(Protocol const* protocol) const
{
    if (protocol == this)
        return true;
    std::vector<Protocol*> adopted;
    {
        std::shared_lock lock(runtimeLock());
        adopted = m_adopted;
    }
    // Depth first through the adopted protocols, each level copying its own list under the lock.
    return std::any_of(adopted.begin(), adopted.end(), [protocol](Protocol* p) { return p->conformsTo(protocol); });
}

bool registerProtocol(Protocol* protocol)
{
    std::unique_lock lock(runtimeLock());
    auto [it, inserted] = protocols().try_emplace(protocol->name(), protocol);
    // Registering the same record again answers true; a different record under a taken name is
    // left out and answers false.
    return inserted || it->second == protocol;
}

Protocol* protocolNamed(std::string_view name)
{
    std::shared_lock lock(runtimeLock());
    auto it = protocols().find(name);
    return it == protocols().end() ? nullptr : it->second;
}

}
