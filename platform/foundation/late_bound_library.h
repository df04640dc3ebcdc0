#pragma once

// Outside libraries opened when the first of their functions is called, so a process that never
// calls them never maps them and the libraries they need. A caller lists the functions it uses in
// an X-macro and declares and defines them with the macros below; its first call binds them all.
// Opening fails only on a broken installation: the process then ends with a message.
//
// Threading: any thread.

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace foundation {

class LateBoundLibrary {
public:
    // Opens each library in order; `owner` names them in the message of a failure.
    LateBoundLibrary(char const* owner, std::initializer_list<std::string> names);

    // The function from the first of the libraries (or what they load) that has it.
    void* function(char const* symbol) const;

private:
    char const* m_owner;
    // Never closed: what the libraries made lives as long as the process.
    std::vector<void*> m_handles;
};

}

// In the caller's namespace, for the functions an X-macro LIST names: `struct Functions` with a
// pointer for each, `functions()` answering the bound table, and NAME(...) calling through it.
#define VX_LATE_BOUND_DECLARE(LIST) \
    struct Functions { \
        LIST(VX_LATE_BOUND_POINTER) \
    }; \
    Functions const& functions(); \
    LIST(VX_LATE_BOUND_CALL)

// In the same namespace of one .cpp file: `functions()`, which opens the libraries named after
// `owner` (in order; a function is taken from the first that has it) at its first call.
#define VX_LATE_BOUND_DEFINE(LIST, owner, ...) \
    Functions const& functions() \
    { \
        static Functions const bound = [] { \
            foundation::LateBoundLibrary const library(owner, { __VA_ARGS__ }); \
            Functions table {}; \
            LIST(VX_LATE_BOUND_BIND) \
            return table; \
        }(); \
        return bound; \
    }

#define VX_LATE_BOUND_POINTER(name) decltype(&::name) name;
// The name as the library exports it: a versioned name the header maps it to included.
#define VX_LATE_BOUND_SYMBOL(name) #name
#define VX_LATE_BOUND_BIND(name) table.name = reinterpret_cast<decltype(table.name)>(library.function(VX_LATE_BOUND_SYMBOL(name)));
#define VX_LATE_BOUND_CALL(name) \
    template<class... Args> \
    decltype(auto) name(Args&&... args) \
    { \
        return functions().name(std::forward<Args>(args)...); \
    }
