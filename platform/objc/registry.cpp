/*
 * Holds the class table by name and the providers asked when a name is missing. A lookup first
 * reads the table under the shared lock. On a miss it copies the provider list and calls each
 * provider with no lock held, because a provider registers classes, which takes the exclusive
 * lock.
 */
#include "platform/objc/registry.h"

#include "platform/objc/block.h"
#include "platform/objc/protocol.h"
#include "platform/objc/runtime_lock.h"

#include <map>
#include <mutex>
#include <shared_mutex>

namespace objc {

using detail::runtimeLock;

namespace {

std::map<std::string, Class*, std::less<>>& classes()
{
    static auto* table = new std::map<std::string, Class*, std::less<>>;
    return *table;
}

std::vector<ClassProvider>& providers()
{
    static auto* list = new std::vector<ClassProvider>;
    return *list;
}

Class* registeredClassNamed(std::string_view name)
{
    std::shared_lock lock(runtimeLock());
    auto it = classes().find(name);
    return it == classes().end() ? nullptr : it->second;
}

}

bool registerClass(Class* cls)
{
    std::unique_lock lock(runtimeLock());
    auto [it, inserted] = classes().try_emplace(cls->name(), cls);
    return inserted || it->second == cls;
}

Class* classNamed(std::string_view name)
{
    if (auto* cls = registeredClassNamed(name))
        return cls;
    std::vector<ClassProvider> asked;
    {
        std::shared_lock lock(runtimeLock());
        asked = providers();
    }
    for (auto provider : asked) {
        // The first provider that answers true ends the search, and the answer comes from the
        // table rather than from the provider.
        if (provider(name))
            return registeredClassNamed(name);
    }
    return nullptr;
}

void addClassProvider(ClassProvider provider)
{
    std::unique_lock lock(runtimeLock());
    providers().push_back(provider);
}

std::vector<std::string> registeredClassNames()
{
    std::shared_lock lock(runtimeLock());
    std::vector<std::string> names;
    names.reserve(classes().size());
    // Names come out sorted, since std::map keeps its keys in order.
    for (auto const& [name, cls] : classes())
        names.push_back(name);
    return names;
}

void registerObjcClasses()
{
    registerClass<NSObject>();
    registerClass<Block>();
    registerClass<Protocol>();
}

}
