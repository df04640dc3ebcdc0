#pragma once

// The picture of a library video as image requests give it: its first frame, upright as it
// is stored (the track's rotation is not applied), as 8-bit RGBA. Pure, safe from any thread.

#include "platform/foundation/error.h"
#include "platform/image/tgz_bitmap.h"

#include <filesystem>

namespace photos {

foundation::ErrorOr<TGZBitmap> videoPoster(std::filesystem::path const& file);

}
