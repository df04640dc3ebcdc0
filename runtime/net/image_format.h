#pragma once

// Image formats told apart by their first bytes (the runtime's qn_imageFormat of NSData) and
// their names (qn_imageFormatStr:). Pure functions, safe from any thread.

#include <cstdint>
#include <span>
#include <string_view>

enum QNImageFormat : long {
    QNImageFormatUndefined = -1,
    QNImageFormatJPEG = 0,
    QNImageFormatPNG = 1,
    QNImageFormatGIF = 2,
    QNImageFormatTIFF = 3,
    QNImageFormatWebP = 4,
    QNImageFormatHEIC = 5,
};

QNImageFormat qn_imageFormat(std::span<std::uint8_t const> bytes);
// "JPEG", "PNG", "GIF", "TIFF", "WebP", "HEIC"; "Undefined" for any other code.
std::string_view qn_imageFormatStr(long format);
