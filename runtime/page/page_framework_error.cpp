/*
 * Builds an error in the page framework domain from a code and a message.
 */
#include "runtime/page/page_framework_error.h"

namespace runtime {

foundation::Error pageFrameworkError(PageFrameworkErrorCode code, std::string message)
{
    return foundation::Error { kPageFrameworkErrorDomain, code, std::move(message) };
}

}
