/*
 * Produces an asset's upright bitmap at the size an image request wants. assetPicture reads the
 * whole file and sizes the result with pictureSizeForTarget. A JPEG is decoded straight to that
 * size along its stored axes, then oriented and resized. Other pictures, and the first frame of a
 * video, are decoded whole and then resized. The file's bytes are released before resizing.
 */
#include "platform/photos/asset_picture.h"

#include "platform/foundation/file_manager.h"
#include "platform/image/image_decoder.h"
#include "platform/image/jpeg_codec.h"
#include "platform/photos/video_poster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace photos {

namespace {

// The file's bytes, given back once the picture is decoded: a resize no longer holds them.
void release(std::vector<std::uint8_t>& bytes) { std::vector<std::uint8_t>().swap(bytes); }

}

CGSize pictureSizeForTarget(double width, double height, CGSize target, long contentMode)
{
    // A negative target, which assetPicture sets when resizing is off, and an empty picture both
    // keep the picture's own size.
    if (target.width < 0 || target.height < 0 || width <= 0 || height <= 0)
        return { width, height };
    double const across = target.width / width, down = target.height / height;
    // Fit takes the smaller ratio and fill (mode 1) the larger, capped at 1; 4000x3000 in 200x200
    // gives 200x150 when fitting and 267x200 when filling.
    double const scale = std::min(1.0, contentMode == 1 ? std::max(across, down) : std::min(across, down));
    return { std::max(1.0, std::round(width * scale)), std::max(1.0, std::round(height * scale)) };
}

foundation::ErrorOr<TGZBitmap> assetPicture(std::filesystem::path const& file, CGSize target, long contentMode, bool resize)
{
    auto bytes = foundation::NSFileManager::defaultManager().contentsOfFileAtPath(file);
    if (!bytes)
        return std::move(bytes).error();
    std::span<std::uint8_t const> const data(bytes->data(), bytes->size());
    if (!resize)
        target = { -1, -1 };
    if (auto const header = image::formatOf(data) == image::Format::jpeg ? TGZReadJPEGHeader(data) : std::nullopt) {
        bool const swaps = TGZTransformSwapsAxes(header->orientation);
        double const shownWidth = swaps ? header->height : header->width, shownHeight = swaps ? header->width : header->height;
        auto const size = pictureSizeForTarget(shownWidth, shownHeight, target, contentMode);
        int const width = static_cast<int>(size.width), height = static_cast<int>(size.height);
        // The decoder works in stored axes, so a quarter-turn orientation asks it for the shown
        // height as its width.
        auto stored = TGZDecodeJPEG(data, swaps ? height : width, swaps ? width : height, image::kMaxPixels, 4);
        if (!stored)
            return std::move(stored).error();
        release(*bytes);
        return TGZResized(TGZTransformed(std::move(stored).value(), header->orientation), width, height);
    }
    // A video's picture is its first frame.
    auto upright = image::formatOf(data) == image::Format::unknown ? videoPoster(file) : image::decode(data);
    if (!upright)
        return std::move(upright).error();
    release(*bytes);
    auto const size = pictureSizeForTarget(upright->width, upright->height, target, contentMode);
    return TGZResized(std::move(upright).value(), static_cast<int>(size.width), static_cast<int>(size.height));
}

}
