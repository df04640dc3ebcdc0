/*
 * Formats an Error as "domain code: message" and, on ErrorOr misuse, prints to stderr what was
 * misused, with the error's description when given, then aborts.
 */
#include "platform/foundation/error.h"

#include <cstdio>
#include <cstdlib>

namespace foundation {

std::string Error::description() const
{
    return domain + " " + std::to_string(code) + ": " + message;
}

void detail::errorOrMisuse(char const* what, Error const* error)
{
    std::fprintf(stderr, "ErrorOr misuse: %s%s%s\n", what, error ? " -- " : "",
                 error ? error->description().c_str() : "");
    std::abort();
}

}
