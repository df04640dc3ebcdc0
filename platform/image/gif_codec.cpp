#include "platform/image/gif_codec.h"

#include "platform/foundation/late_bound_library.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Bound at the first picture of this kind, so a run that reads none never maps the library.
#define VX_GIF_FUNCTIONS(X) \
    X(DGifCloseFile) \
    X(DGifExtensionToGCB) \
    X(DGifGetExtension) \
    X(DGifGetExtensionNext) \
    X(DGifGetImageDesc) \
    X(DGifGetLine) \
    X(DGifGetRecordType) \
    X(DGifOpen)

namespace giflib {
VX_LATE_BOUND_DECLARE(VX_GIF_FUNCTIONS)
VX_LATE_BOUND_DEFINE(VX_GIF_FUNCTIONS, "giflib", "libgif.so.7")
}

constexpr char kGIFErrorDomain[] = "TGZGIFErrorDomain";

struct GifCursor {
    std::span<std::uint8_t const> bytes;
    std::size_t offset { 0 };
};

int readGif(GifFileType* file, GifByteType* out, int length)
{
    auto& cursor = *static_cast<GifCursor*>(file->UserData);
    auto const count = std::min<std::size_t>(static_cast<std::size_t>(std::max(length, 0)), cursor.bytes.size() - cursor.offset);
    std::memcpy(out, cursor.bytes.data() + cursor.offset, count);
    cursor.offset += count;
    return static_cast<int>(count);
}

struct GifCloser {
    void operator()(GifFileType* file) const
    {
        int error = 0;
        giflib::DGifCloseFile(file, &error);
    }
};

foundation::Error gifError(std::string message) { return { kGIFErrorDomain, 1, std::move(message) }; }


}

foundation::ErrorOr<TGZBitmap> TGZDecodeGIF(std::span<std::uint8_t const> bytes, std::uint64_t maxPixels)
{
    GifCursor cursor { bytes };
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> file(giflib::DGifOpen(&cursor, &readGif, &error));
    if (!file)
        return gifError("not a GIF");
    auto const screenWidth = static_cast<std::uint64_t>(std::max(file->SWidth, 0));
    auto const screenHeight = static_cast<std::uint64_t>(std::max(file->SHeight, 0));
    if (screenWidth == 0 || screenHeight == 0)
        return gifError("an empty screen");
    if (screenWidth * screenHeight > maxPixels)
        return gifError("more than " + std::to_string(maxPixels) + " pixels");
    // Records are read one by one rather than slurped, so that only the first frame is read
    // and its size is checked before its raster is allocated.
    GifRecordType record;
    GifImageDesc desc {};
    std::vector<GifByteType> raster;
    int transparent = NO_TRANSPARENT_COLOR;
    ColorMapObject const* colours = nullptr;
    bool found = false;
    while (!found) {
        if (giflib::DGifGetRecordType(file.get(), &record) == GIF_ERROR)
            return gifError("a damaged GIF");
        if (record == TERMINATE_RECORD_TYPE)
            return gifError("a GIF without frames");
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* data = nullptr;
            if (giflib::DGifGetExtension(file.get(), &code, &data) == GIF_ERROR)
                return gifError("a damaged extension");
            GraphicsControlBlock control;
            if (data && code == GRAPHICS_EXT_FUNC_CODE && giflib::DGifExtensionToGCB(data[0], data + 1, &control) == GIF_OK)
                transparent = control.TransparentColor;
            while (data) {
                if (giflib::DGifGetExtensionNext(file.get(), &data) == GIF_ERROR)
                    return gifError("a damaged extension");
            }
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (giflib::DGifGetImageDesc(file.get()) == GIF_ERROR)
            return gifError("a damaged frame");
        desc = file->Image;
        if (desc.Width <= 0 || desc.Height <= 0
            || static_cast<std::uint64_t>(desc.Width) * static_cast<std::uint64_t>(desc.Height) > maxPixels)
            return gifError("a frame too large");
        raster.resize(static_cast<std::size_t>(desc.Width) * desc.Height);
        if (desc.Interlace) {
            static constexpr int offsets[] = { 0, 4, 2, 1 };
            static constexpr int steps[] = { 8, 8, 4, 2 };
            for (int pass = 0; pass < 4; ++pass)
                for (int y = offsets[pass]; y < desc.Height; y += steps[pass])
                    if (giflib::DGifGetLine(file.get(), raster.data() + static_cast<std::size_t>(y) * desc.Width, desc.Width) == GIF_ERROR)
                        return gifError("a damaged frame");
        } else if (giflib::DGifGetLine(file.get(), raster.data(), desc.Width * desc.Height) == GIF_ERROR) {
            return gifError("a damaged frame");
        }
        colours = desc.ColorMap ? desc.ColorMap : file->SColorMap;
        found = true;
    }
    if (!colours)
        return gifError("a GIF without colours");

    TGZBitmap bitmap;
    bitmap.width = static_cast<int>(screenWidth);
    bitmap.height = static_cast<int>(screenHeight);
    bitmap.channels = 4;
    bitmap.pixels.assign(bitmap.stride() * bitmap.height, 0);
    for (int y = 0; y < desc.Height; ++y) {
        int const ty = desc.Top + y;
        if (ty < 0 || ty >= bitmap.height)
            continue;
        for (int x = 0; x < desc.Width; ++x) {
            int const tx = desc.Left + x;
            int const index = raster[static_cast<std::size_t>(y) * desc.Width + x];
            if (tx < 0 || tx >= bitmap.width || index == transparent || index >= colours->ColorCount)
                continue;
            GifColorType const c = colours->Colors[index];
            std::uint8_t* out = &bitmap.pixels[(static_cast<std::size_t>(ty) * bitmap.width + tx) * 4];
            out[0] = c.Red;
            out[1] = c.Green;
            out[2] = c.Blue;
            out[3] = 255;
        }
    }
    return bitmap;
}
