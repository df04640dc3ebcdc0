/*
 * Matches provider ids by lowercasing both in ASCII, so "Login" matches "login".
 */
#include "runtime/plugin/service_providers.h"

#include "platform/foundation/ascii_text.h"

namespace runtime {

bool sameProviderId(std::string_view wanted, std::string_view id)
{
    return foundation::asciiLowercased(wanted) == foundation::asciiLowercased(id);
}

}
