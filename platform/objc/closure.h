#pragma once

// An executable entry point made at run time (a libffi closure) whose calls, with the ABI of
// a method signature, land in a C++ body. The body gets pointers to the raw arguments and a
// zeroed return buffer; an exception thrown by the body is parked for the caller and the
// call returns zero. The entry point lives as long as the Closure.

#include "platform/objc/method.h"

#include <functional>
#include <memory>

namespace objc {

class Closure {
public:
    using Body = std::function<void(void* returnValue, void** args)>;

    // Null when libffi cannot make a closure.
    static std::shared_ptr<Closure const> create(std::shared_ptr<MethodSignature const>, Body);
    ~Closure();
    Closure(Closure const&) = delete;
    Closure& operator=(Closure const&) = delete;

    IMP entry() const { return m_entry; }

    struct Private;

private:
    Closure() = default;

    std::shared_ptr<MethodSignature const> m_signature;
    Body m_body;
    void* m_storage { nullptr };
    IMP m_entry { nullptr };
};

}
