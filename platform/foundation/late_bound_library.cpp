/*
 * Opens shared libraries with dlopen and finds symbols in them with dlsym; any failure ends the
 * process with a message.
 */
#include "platform/foundation/late_bound_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace foundation {

namespace {

[[noreturn]] void cannotBind(char const* owner, std::string const& what)
{
    // The loader's reason for the last failure; when there is none, only the owner and `what` are
    // printed.
    char const* reason = dlerror();
    std::fprintf(stderr, "%s: %s%s%s\n", owner, what.c_str(), reason ? ": " : "", reason ? reason : "");
    std::abort();
}

}

LateBoundLibrary::LateBoundLibrary(char const* owner, std::initializer_list<std::string> names)
    : m_owner(owner)
{
    for (std::string const& name : names) {
        // RTLD_NOW resolves everything at load, so missing dependencies fail here and not at a
        // later call.
        void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            cannotBind(m_owner, "cannot load " + name);
        m_handles.push_back(handle);
    }
}

void* LateBoundLibrary::function(char const* symbol) const
{
    for (void* handle : m_handles) {
        if (void* found = dlsym(handle, symbol))
            return found;
    }
    cannotBind(m_owner, std::string("no function ") + symbol);
}

}
