#pragma once

// The one exception type of the object runtime. Methods raise it; it never unwinds through
// a C-ABI entry point or a libffi frame: entry points park whatever they catch in a
// thread-local slot, and send / Invocation::invoke / Block::call rethrow it on the caller's
// side of the call.

#include <exception>
#include <string>

namespace objc {

class Exception : public std::exception {
public:
    Exception(std::string name, std::string reason);

    std::string const& name() const noexcept { return m_name; }
    std::string const& reason() const noexcept { return m_reason; }
    char const* what() const noexcept override { return m_what.c_str(); }

private:
    std::string m_name;
    std::string m_reason;
    std::string m_what;
};

[[noreturn]] void raise(std::string name, std::string reason);

// Called from inside a catch block of an entry point: keeps the exception being handled for
// the caller. Anything that is not an objc::Exception is turned into an
// "NSGenericException" carrying its message.
void parkCurrentException() noexcept;

// Rethrows and clears the parked exception of this thread, if any. Whoever calls an IMP
// directly (not through send or Invocation) calls this right after the call.
void rethrowParkedException();

}
