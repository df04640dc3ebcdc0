#pragma once

// JPEG through libjpeg-turbo (decoding by its TurboJPEG interface, encoding row by row by its
// libjpeg interface), and the EXIF orientation through libexif. Pure functions, safe from any
// thread.

#include "platform/image/tgz_bitmap.h"
#include "platform/foundation/error.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <vector>

struct TGZJPEGHeader {
    int width { 0 };
    int height { 0 };
    // The EXIF orientation; identity without one.
    TGZTransform orientation { TGZTransform::identity };
};

std::optional<TGZJPEGHeader> TGZReadJPEGHeader(std::span<std::uint8_t const> bytes);

// Decodes to RGB, or with channels 4 straight to opaque RGBA, at the smallest of the decoder's
// own scales (1/8 to 1) that still covers minWidth x minHeight of the stored picture. Fails,
// before allocating, when that scale gives more than maxPixels pixels. A picture stored as
// CMYK or YCCK gives RGB too: its inks are taken as inverted under an Adobe segment, as photo
// editors write them, and as plain ink without one.
foundation::ErrorOr<TGZBitmap> TGZDecodeJPEG(std::span<std::uint8_t const> bytes, int minWidth, int minHeight,
    std::uint64_t maxPixels, int channels = 3);

struct TGZJPEGFromFile {
    TGZBitmap bitmap;
    TGZTransform orientation { TGZTransform::identity };
};

// The whole picture of a file open at its start, straight to opaque RGBA (CMYK converted), as
// TGZDecodeJPEG gives it from the file's bytes. The file is decoded as it is read, through a small buffer,
// and never held whole; the EXIF orientation is read from its segment on the way. A failed
// read ends the file there, as a damaged tail does: the caller asks the file for its error.
foundation::ErrorOr<TGZJPEGFromFile> TGZDecodeJPEGFile(std::FILE*, std::uint64_t maxPixels);

// Quality 1 to 100, chroma halved both ways. RGBA is laid on black, as dropping the alpha of
// premultiplied colours does. The rows are read from the bitmap itself: only a row with
// transparency is copied, to be laid on black. An ICC profile, when given, is written with the
// picture (in APP2 segments); one longer than they hold fails the encoding.
std::optional<std::vector<std::uint8_t>> TGZEncodeJPEG(TGZBitmap const&, int quality, std::span<std::uint8_t const> iccProfile = {});

// Where an encoding goes as it is made; false stops it, and the encoding fails.
using TGZByteSink = std::function<bool(std::span<std::uint8_t const>)>;

// The same file handed to the sink piece by piece (up to 64 KiB each) as it is made, so that
// it need not be held whole.
bool TGZWriteJPEG(TGZBitmap const&, int quality, TGZByteSink const&, std::span<std::uint8_t const> iccProfile = {});

// The longest ICC profile a JPEG carries: 255 APP2 segments of 65519 bytes.
inline constexpr std::size_t kMaxICCProfileBytes = 255 * 65519;
