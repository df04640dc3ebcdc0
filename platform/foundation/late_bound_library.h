#pragma once

// Outside libraries opened when the first of their functions is called, so a process that never
// calls them never maps them and the libraries they need. A caller lists the functions it uses in
// an X-macro and declares them with the macros below; its first call binds them all. Opening
// fails only on a broken installation: the process then ends with a message.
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

// Inside `struct Functions { ... };`: one pointer per listed function.
#define VX_LATE_BOUND_POINTER(name) decltype(&::name) name;
// Inside the binding function, with `library` a LateBoundLibrary and `functions` the struct.
#define VX_LATE_BOUND_BIND(name) functions.name = reinterpret_cast<decltype(functions.name)>(library.function(#name));
// In the caller's namespace, after `Functions const& functions();`: NAME(...) calls through the table.
#define VX_LATE_BOUND_CALL(name) \
    template<class... Args> \
    decltype(auto) name(Args&&... args) \
    { \
        return functions().name(std::forward<Args>(args)...); \
    }
