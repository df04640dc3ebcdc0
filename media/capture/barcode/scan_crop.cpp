/*
 * Maps the scan window from preview-layer points to a pixel rectangle of the turned frame. It
 * scales the window, rounds it outward and clamps it to the frame.
 */
#include "media/capture/barcode/scan_crop.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace media::barcode {

namespace {

// Rounded up, held to what an int holds (a window of huge or infinite points stays outside).
double up(double value)
{
    // About 1.07e9, so x + width stays within int when the result is converted.
    constexpr double limit = std::numeric_limits<int>::max() / 2;
    return std::isnan(value) ? 0 : std::clamp(std::ceil(value), -limit, limit);
}

}

std::optional<PixelRect> scanCropRectangle(CGRect scanRect, int frameWidth, int frameHeight, CGSize layerSize)
{
    if (frameWidth <= 0 || frameHeight <= 0)
        return std::nullopt;
    if (scanRect.size.width <= 0 || scanRect.size.height <= 0)
        return PixelRect { 0, 0, frameWidth, frameHeight };
    double x = scanRect.origin.x;
    double y = scanRect.origin.y;
    double width = scanRect.size.width;
    double height = scanRect.size.height;
    if (layerSize.width != frameWidth || layerSize.height != frameHeight) {
        if (layerSize.width <= 0 || layerSize.height <= 0)
            return std::nullopt;
        // Frame 1080x1920 in a 360x640 layer gives a factor of 3 both ways: window (10.2, 20, 100,
        // 100) becomes x ceil(30.6) = 31, y 60, width 300, height 300.
        double const across = frameWidth / layerSize.width;
        double const down = frameHeight / layerSize.height;
        x = up(across * x);
        y = up(down * y);
        width = up(down * width);
        height = up(down * height);
    }
    // The pixels the window touches, as a picture's part in a rectangle is taken.
    double const left = std::max(0.0, -up(-x));
    double const top = std::max(0.0, -up(-y));
    double const right = std::min(double(frameWidth), up(x + width));
    double const bottom = std::min(double(frameHeight), up(y + height));
    // The window was cut away entirely, or its rounding left it no width or height.
    if (right <= left || bottom <= top)
        return std::nullopt;
    return PixelRect { int(left), int(top), int(right - left), int(bottom - top) };
}

}
