/*
 * Captures part of a view as an image and tests images for blankness. screenshot runs the
 * installed preparation and renders the whole view at the screen's scale. It then turns the clip
 * into clamped pixel edges and either returns the whole render or copies the clipped rows into a
 * new RGBA image. checkImageIsPureWhite maps an option to a pixel rectangle and scans its
 * four-byte pixels.
 */
#include "runtime/ui/ui_image_capture.h"

#include "platform/dispatch/main_thread_check.h"
#include "platform/uikit/render.h"
#include "platform/uikit/ui_image.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_view.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace runtime {

namespace {

// A function-local static, so the stored preparation exists before the first set or use; it stays
// empty until setScreenshotPreparation is called.
std::function<void()>& preparation()
{
    static std::function<void()> prepare;
    return prepare;
}

struct PixelBox {
    int left;
    int top;
    int right;
    int bottom;
};

// Worked example, width 9 and height 10: third is 3, so option 0 gives rows 0-2, option 1 rows
// 7-9, and option 2 columns 3-5 of rows 3-6. The max keeps options 0 and 1 at least one row high
// when the height is under 3.
PixelBox regionOf(int width, int height, int option)
{
    int const third = height / 3;
    switch (option) {
    case 0:
        return { 0, 0, width, std::max(third, 1) };
    case 1:
        return { 0, height - std::max(third, 1), width, height };
    case 2:
        return { width / 3, third, width - width / 3, height - third };
    default:
        return { 0, 0, width, height };
    }
}

}

void setScreenshotPreparation(std::function<void()> prepare) { preparation() = std::move(prepare); }

Ref<uikit::UIImage> screenshot(uikit::UIView* view, CGRect clipRect)
{
    VX_CHECK_MAIN_THREAD();
    if (!view)
        return nullptr;
    if (auto const& prepare = preparation())
        prepare();
    CGFloat const scale = uikit::UIScreen::mainScreen()->scale();
    auto whole = uikit::renderViewToImage(view, scale);
    if (!whole)
        return nullptr;
    // The clip in the view's bounds coordinates, as pixels of the rendered image: a clip of any
    // size is held to the image before it becomes a pixel number.
    CGRect const bounds = view->bounds();
    // The left and top edges are floored and the right and bottom ceiled, so a partly covered
    // pixel is included; then each is clamped to the image. At scale 2, a clip from x 10.3 with
    // width 5 gives columns 20 up to 31.
    auto const edge = [](double pixels, int last) { return static_cast<int>(pixels > 0 ? std::min(pixels, double(last)) : 0); };
    int const left = edge(std::floor((clipRect.origin.x - bounds.origin.x) * scale), whole->pixelWidth());
    int const top = edge(std::floor((clipRect.origin.y - bounds.origin.y) * scale), whole->pixelHeight());
    int const right = edge(std::ceil((clipRect.origin.x + clipRect.size.width - bounds.origin.x) * scale), whole->pixelWidth());
    int const bottom = edge(std::ceil((clipRect.origin.y + clipRect.size.height - bounds.origin.y) * scale), whole->pixelHeight());
    // A clip that is empty, or that lies wholly outside the view, collapses here to no width or
    // height.
    if (right <= left || bottom <= top)
        return nullptr;
    if (left == 0 && top == 0 && right == whole->pixelWidth() && bottom == whole->pixelHeight())
        return whole;
    int const width = right - left;
    TGZPixels pixels;
    // Rows of the render are pixelWidth * 4 bytes apart, and each clipped row is copied in one
    // piece.
    pixels.reserve(static_cast<std::size_t>(width) * (bottom - top) * 4);
    auto const& source = whole->pixels();
    for (int y = top; y < bottom; ++y) {
        auto const row = source.begin() + (static_cast<std::ptrdiff_t>(y) * whole->pixelWidth() + left) * 4;
        pixels.insert(pixels.end(), row, row + static_cast<std::ptrdiff_t>(width) * 4);
    }
    return uikit::UIImage::imageWithRGBA(width, bottom - top, std::move(pixels), scale);
}

bool checkImageIsPureWhite(uikit::UIImage const* image, int option)
{
    if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0)
        return true;
    auto const box = regionOf(image->pixelWidth(), image->pixelHeight(), option);
    auto const& pixels = image->pixels();
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            auto const* pixel = &pixels[(static_cast<std::size_t>(y) * image->pixelWidth() + x) * 4];
            // A fully transparent pixel passes whatever its colour bytes hold.
            bool const transparent = pixel[3] == 0;
            bool const white = pixel[0] == 0xff && pixel[1] == 0xff && pixel[2] == 0xff;
            if (!transparent && !white)
                return false;
        }
    }
    return true;
}

}
