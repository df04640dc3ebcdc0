#pragma once

// Why a call from a page into its native modules and components failed. Failures reach the
// page's caller as foundation::Error values in this domain.

#include "platform/foundation/error.h"

#include <cstdint>
#include <string>

namespace runtime {

inline constexpr char kPageFrameworkErrorDomain[] = "PageFrameworkErrorDomain";

enum PageFrameworkErrorCode : std::int64_t {
    kPageUnknownModule = 1,
    kPageUnknownMethod = 2,
    kPageUnknownComponent = 3,
    kPageUnknownElementType = 4,
    kPageDuplicateRef = 5,
    kPageCreationFailed = 6,
    kPageBadArgument = 7,
    kPageMethodRaised = 8,
    kPageInstanceDestroyed = 9,
};

foundation::Error pageFrameworkError(PageFrameworkErrorCode, std::string message);

}
