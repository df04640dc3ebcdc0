/*
 * Finds a module's entry by opening NAME.so in the executable's folder with dlopen and looking up
 * the symbol in it, writing to the system log when either step fails.
 */
#include "host/loadable_module.h"

#include "platform/foundation/bundle.h"
#include "platform/foundation/system_log.h"

#include <dlfcn.h>


namespace host {

std::filesystem::path executableFolder() { return foundation::NSBundle::programFolder(); }

void* moduleEntry(std::string const& name, char const* symbol)
{
    auto const file = executableFolder() / (name + ".so");
    // Loading a module again only counts up its references.
    void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* entry = module ? dlsym(module, symbol) : nullptr;
    if (!entry) {
        // When dlerror gives no message, the log line ends in "no entry" instead.
        char const* reason = dlerror();
        foundation::SystemLog::write(foundation::SystemLog::Level::error, "host",
            "cannot load " + file.string() + ": " + (reason ? reason : "no entry"));
    }
    return entry;
}

}
