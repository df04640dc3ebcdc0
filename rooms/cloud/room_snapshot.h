#pragma once

// A snapshot as the page gets it: the picture as JPEG at full quality, in Base64 lines of 64
// characters joined by CR LF. Pure; any thread.

#include "platform/uikit/ui_image.h"

#include <cstddef>
#include <string>

namespace rooms {

inline constexpr std::size_t kSnapshotLineLength = 64;

// Empty when the picture cannot be encoded.
std::string snapshotText(uikit::UIImage* image);

}
