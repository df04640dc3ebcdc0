/*
 * Loads the media module on demand through a class provider that is installed once. A name looked
 * up that is in the module's class list (vexa-media.classes beside the executable) loads the
 * module and runs its entry, which registers its classes.
 */
#include "host/media_module.h"

#include "host/loadable_module.h"
#include "platform/objc/registry.h"

#include <fstream>
#include <mutex>
#include <set>
#include <string>

namespace host {

namespace {

constexpr char kModule[] = "vexa-media";

std::set<std::string, std::less<>> const& moduleClassNames()
{
    // The list is read on first use and kept for the process. Without the file the set stays
    // empty, so no lookup ever loads the module.
    static auto const* names = [] {
        auto* read = new std::set<std::string, std::less<>>;
        std::ifstream list(executableFolder() / (std::string(kModule) + ".classes"));
        for (std::string line; std::getline(list, line);) {
            if (!line.empty())
                read->insert(line);
        }
        return read;
    }();
    return *names;
}

// Registering the module's classes may look up others of them: those are there already or
// follow; a lookup from inside the registration does not load again.
thread_local bool registering = false;

bool loadModule()
{
    if (registering)
        return false;
    // The entry runs at most once. A load that failed stays failed for every later lookup.
    static bool const loaded = [] {
        registering = true;
        auto* entry = reinterpret_cast<void (*)()>(moduleEntry(kModule, kMediaModuleEntry));
        if (entry)
            entry();
        registering = false;
        return entry != nullptr;
    }();
    return loaded;
}

bool provideClass(std::string_view name)
{
    return moduleClassNames().contains(name) && loadModule();
}

}

void installMediaModule()
{
    static std::once_flag installed;
    std::call_once(installed, [] { objc::addClassProvider(&provideClass); });
}

}
