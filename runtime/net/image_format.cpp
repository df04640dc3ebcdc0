/*
 * Tells an image format from signature bytes at fixed offsets, and names each format code.
 * Signatures are tried in a fixed order, and the first match wins. A buffer too short for a
 * signature fails that check, so empty input gives Undefined.
 */
#include "runtime/net/image_format.h"

#include <string_view>

namespace {

bool startsWith(std::span<std::uint8_t const> bytes, std::size_t offset, std::string_view magic)
{
    // Short input fails here rather than reading past the end. The offsets used are small, so the
    // sum cannot overflow.
    if (bytes.size() < offset + magic.size())
        return false;
    for (std::size_t i = 0; i < magic.size(); ++i) {
        if (bytes[offset + i] != static_cast<std::uint8_t>(magic[i]))
            return false;
    }
    return true;
}

}

QNImageFormat qn_imageFormat(std::span<std::uint8_t const> bytes)
{
    using namespace std::string_view_literals;
    if (startsWith(bytes, 0, "\xFF\xD8\xFF"sv))
        return QNImageFormatJPEG;
    if (startsWith(bytes, 0, "\x89PNG\r\n\x1A\n"sv))
        return QNImageFormatPNG;
    if (startsWith(bytes, 0, "GIF87a"sv) || startsWith(bytes, 0, "GIF89a"sv))
        return QNImageFormatGIF;
    // The string_view literals keep their embedded NUL bytes, where a plain C string would end at
    // them.
    if (startsWith(bytes, 0, "II*\0"sv) || startsWith(bytes, 0, "MM\0*"sv))
        return QNImageFormatTIFF;
    // WebP needs both its tag at offset 0 and its tag at offset 8.
    if (startsWith(bytes, 0, "RIFF"sv) && startsWith(bytes, 8, "WEBP"sv))
        return QNImageFormatWebP;
    // These tags are looked for four bytes in, not at the start.
    if (startsWith(bytes, 4, "ftypheic"sv) || startsWith(bytes, 4, "ftypheix"sv) || startsWith(bytes, 4, "ftypmif1"sv))
        return QNImageFormatHEIC;
    return QNImageFormatUndefined;
}

std::string_view qn_imageFormatStr(long format)
{
    switch (format) {
    case QNImageFormatJPEG: return "JPEG";
    case QNImageFormatPNG: return "PNG";
    case QNImageFormatGIF: return "GIF";
    case QNImageFormatTIFF: return "TIFF";
    case QNImageFormatWebP: return "WebP";
    case QNImageFormatHEIC: return "HEIC";
    default: return "Undefined";
    }
}
