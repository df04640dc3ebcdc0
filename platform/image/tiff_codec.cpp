/*
 * Decodes a TIFF held in memory into straight RGBA. libtiff reads through client callbacks over a
 * cursor into the caller's bytes, and its functions come from a late-bound table. The decode opens
 * with silenced handlers, reads and checks the size against the pixel budget, reads the first
 * image as packed RGBA words with the top row first, then unpremultiplies them into the bitmap.
 */
#include "platform/image/tiff_codec.h"

#include "platform/foundation/late_bound_library.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Bound at the first picture of this kind, so a run that reads none never maps the library.
#define VX_TIFF_FUNCTIONS(X) \
    X(TIFFClientOpenExt) \
    X(TIFFClose) \
    X(TIFFGetField) \
    X(TIFFOpenOptionsAlloc) \
    X(TIFFOpenOptionsFree) \
    X(TIFFOpenOptionsSetErrorHandlerExtR) \
    X(TIFFOpenOptionsSetWarningHandlerExtR) \
    X(TIFFReadRGBAImageOriented)

namespace libtiff {
VX_LATE_BOUND_DECLARE(VX_TIFF_FUNCTIONS)
VX_LATE_BOUND_DEFINE(VX_TIFF_FUNCTIONS, "libtiff", "libtiff.so.6")
}

constexpr char kTIFFErrorDomain[] = "TGZTIFFErrorDomain";

// The callbacks get this as their handle. It lives on TGZDecodeTIFF's stack before the TIFF, so
// the TIFF is closed first.
struct TiffCursor {
    std::span<std::uint8_t const> bytes;
    toff_t offset { 0 };
};

// Copies at most what remains and answers 0 at or past the end. Example: 100 bytes, offset 90,
// length 32 gives 10.
tmsize_t readTiff(thandle_t handle, void* out, tmsize_t length)
{
    auto& cursor = *static_cast<TiffCursor*>(handle);
    if (length <= 0 || cursor.offset >= cursor.bytes.size())
        return 0;
    auto const count = std::min<std::size_t>(static_cast<std::size_t>(length), cursor.bytes.size() - cursor.offset);
    std::memcpy(out, cursor.bytes.data() + cursor.offset, count);
    cursor.offset += count;
    return static_cast<tmsize_t>(count);
}

// The file is opened for reading, so nothing is ever written.
tmsize_t writeTiff(thandle_t, void*, tmsize_t) { return 0; }

// Any whence other than SEEK_CUR and SEEK_END counts from 0. The new offset is stored as it comes,
// and a read past the end then answers 0.
toff_t seekTiff(thandle_t handle, toff_t offset, int whence)
{
    auto& cursor = *static_cast<TiffCursor*>(handle);
    toff_t base = whence == SEEK_CUR ? cursor.offset : whence == SEEK_END ? cursor.bytes.size() : 0;
    cursor.offset = base + offset;
    return cursor.offset;
}

int closeTiff(thandle_t) { return 0; }
toff_t sizeTiff(thandle_t handle) { return static_cast<TiffCursor*>(handle)->bytes.size(); }
// Answering 0 tells libtiff there is no mapping, so it reads through readTiff.
int mapTiff(thandle_t, void**, toff_t*) { return 0; }
void unmapTiff(thandle_t, void*, toff_t) { }

// Answering 1 marks the message as handled, so nothing is printed.
int quietly(TIFF*, void*, char const*, char const*, va_list) { return 1; }

struct TiffCloser {
    void operator()(TIFF* tiff) const { libtiff::TIFFClose(tiff); }
};

foundation::Error tiffError(std::string message) { return { kTIFFErrorDomain, 1, std::move(message) }; }

}

foundation::ErrorOr<TGZBitmap> TGZDecodeTIFF(std::span<std::uint8_t const> bytes, std::uint64_t maxPixels)
{
    TiffCursor cursor { bytes };
    TIFFOpenOptions* options = libtiff::TIFFOpenOptionsAlloc();
    libtiff::TIFFOpenOptionsSetErrorHandlerExtR(options, &quietly, nullptr);
    libtiff::TIFFOpenOptionsSetWarningHandlerExtR(options, &quietly, nullptr);
    // "m" in the mode keeps libtiff from trying to map the file.
    std::unique_ptr<TIFF, TiffCloser> tiff(libtiff::TIFFClientOpenExt("memory", "rm", &cursor, &readTiff, &writeTiff, &seekTiff,
        &closeTiff, &sizeTiff, &mapTiff, &unmapTiff, options));
    libtiff::TIFFOpenOptionsFree(options);
    if (!tiff)
        return tiffError("not a TIFF");
    std::uint32_t width = 0, height = 0;
    // Both sides must be set, nonzero and fit in an int, because the bitmap stores them as int.
    if (!libtiff::TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) || !libtiff::TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height)
        || width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX)
        return tiffError("a TIFF without a size");
    // The product is taken in 64 bits so that, for example, 65536 x 65536 does not wrap, and it is
    // checked before the raster is allocated.
    if (static_cast<std::uint64_t>(width) * height > maxPixels)
        return tiffError("more than " + std::to_string(maxPixels) + " pixels");
    std::vector<std::uint32_t> raster(static_cast<std::size_t>(width) * height);
    if (!libtiff::TIFFReadRGBAImageOriented(tiff.get(), width, height, raster.data(), ORIENTATION_TOPLEFT, 0))
        return tiffError("a damaged TIFF");
    TGZBitmap bitmap;
    bitmap.width = static_cast<int>(width);
    bitmap.height = static_cast<int>(height);
    bitmap.channels = 4;
    bitmap.pixels.resize(bitmap.stride() * bitmap.height);
    for (std::size_t i = 0; i < raster.size(); ++i) {
        std::uint32_t const p = raster[i];
        unsigned const alpha = TIFFGetA(p);
        std::uint8_t* out = &bitmap.pixels[i * 4];
        // libtiff answers premultiplied colours; ours are straight.
        auto const unmultiply = [alpha](unsigned c) {
            // Rounds to nearest and clamps at 255. Example: alpha 128 and colour 64 give (16320 +
            // 64) / 128 = 128. A fully clear pixel becomes black.
            return static_cast<std::uint8_t>(alpha ? std::min(255u, (c * 255 + alpha / 2) / alpha) : 0);
        };
        out[0] = unmultiply(TIFFGetR(p));
        out[1] = unmultiply(TIFFGetG(p));
        out[2] = unmultiply(TIFFGetB(p));
        out[3] = static_cast<std::uint8_t>(alpha);
    }
    return bitmap;
}
