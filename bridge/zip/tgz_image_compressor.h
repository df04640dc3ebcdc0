#pragma once

// The work of compressImage: once its options are read: checks of the paths, loading (JPEG
// and PNG; pictures wider than 4096 when upright are decoded at that width), making upright
// by the EXIF orientation, scaling to the output size and turning, the clip, encoding and
// writing (atomically: a failed write leaves no partial picture). Failures carry
// compressImage:'s codes (tg_zip_error.h).
//
// The decoded picture and the output size are both held to `maxPixels` before their pixels
// are allocated. Safe from any thread; runs where it is called.

#include "bridge/zip/tgz_compress_img_options.h"
#include "platform/foundation/error.h"
#include "runtime/paths/jt_path_context.h"

#include <cstdint>
#include <string>

struct TGZCompressedImage {
    std::string path;
    int width { 0 };
    int height { 0 };
    std::uint64_t size { 0 };
};

inline constexpr int kTGZCompressWidth = 4096;

foundation::ErrorOr<TGZCompressedImage> TGZCompressImage(TGZCompressImgOptions& options, JTPathContext const& context,
    std::uint64_t maxPixels);
