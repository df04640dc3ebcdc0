#include "host/class_modules.h"

#include "host/loadable_module.h"
#include "platform/objc/registry.h"

#include <array>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace host {

namespace {

class LoadedOnLookup {
public:
    explicit LoadedOnLookup(ClassModule module) : m_module(module) { }

    bool holds(std::string_view className)
    {
        std::call_once(m_listRead, [this] {
            std::ifstream list(executableFolder() / (std::string(m_module.name) + ".classes"));
            for (std::string line; std::getline(list, line);) {
                if (!line.empty())
                    m_classNames.insert(line);
            }
        });
        return m_classNames.contains(className);
    }

    // Registering the module's classes may look up others of them: those are there already or
    // follow; a lookup from inside the registration does not load again.
    bool load()
    {
        if (registeringNow == this)
            return false;
        std::call_once(m_loaded, [this] {
            auto* outer = std::exchange(registeringNow, this);
            auto* entry = reinterpret_cast<void (*)()>(moduleEntry(m_module.name, m_module.entry));
            if (entry)
                entry();
            registeringNow = outer;
            m_entryFound = entry != nullptr;
        });
        return m_entryFound;
    }

private:
    // The module whose classes this thread is registering, if any.
    static thread_local LoadedOnLookup const* registeringNow;

    ClassModule m_module;
    std::once_flag m_listRead;
    std::set<std::string, std::less<>> m_classNames;
    std::once_flag m_loaded;
    bool m_entryFound { false };
};

thread_local LoadedOnLookup const* LoadedOnLookup::registeringNow = nullptr;

// Never destroyed: lookups may come until the process ends.
std::array<LoadedOnLookup*, 5> const& modules()
{
    static std::array<LoadedOnLookup*, 5> const all { new LoadedOnLookup(kMediaModule), new LoadedOnLookup(kNetModule),
        new LoadedOnLookup(kDrawModule), new LoadedOnLookup(kZipModule), new LoadedOnLookup(kGeoModule) };
    return all;
}

bool provideClass(std::string_view name)
{
    for (auto* module : modules()) {
        if (module->holds(name))
            return module->load();
    }
    return false;
}

}

void installClassModules()
{
    static std::once_flag installed;
    std::call_once(installed, [] { objc::addClassProvider(&provideClass); });
}

}
