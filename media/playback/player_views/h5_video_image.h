#pragma once

// The video player's images: looked up in "QNTGVideo.bundle" inside the main bundle first
// and, when missing there, under the fallback name in the main bundle itself. PNG files at
// 1x, 2x or 3x. Null when neither exists.
//
// Threading: any thread.

#include "platform/uikit/ui_image.h"

#include <string_view>

namespace media {

inline constexpr std::string_view kVideoImageBundle = "QNTGVideo.bundle";

Ref<uikit::UIImage> h5VideoImage(std::string_view bundleImageName, std::string_view fallbackName);

}
