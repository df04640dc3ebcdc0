#include "platform/uikit/drawing/cairo_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace uikit::detail {

Surface surfaceFromBitmap(TGZBitmap const& bitmap)
{
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap.width, bitmap.height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    int const stride = cairo_image_surface_get_stride(surface.get());
    auto const& pixels = bitmap.pixels;
    for (int y = 0; y < bitmap.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < bitmap.width; ++x) {
            std::uint8_t const* p = &pixels[(static_cast<std::size_t>(y) * bitmap.width + x) * 4];
            std::uint32_t const a = p[3];
            auto premultiplied = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            row[x] = a << 24 | premultiplied(p[0]) << 16 | premultiplied(p[1]) << 8 | premultiplied(p[2]);
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

Ref<UIImage> imageFromSurface(cairo_surface_t* surface, CGFloat scale)
{
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS
        || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return nullptr;
    cairo_surface_flush(surface);
    cairo_format_t const format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)
        return nullptr;
    int const width = cairo_image_surface_get_width(surface);
    int const height = cairo_image_surface_get_height(surface);
    int const stride = cairo_image_surface_get_stride(surface);
    unsigned char const* data = cairo_image_surface_get_data(surface);
    TGZPixels pixels(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        auto const* row = reinterpret_cast<std::uint32_t const*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            std::uint32_t const v = row[x];
            std::uint32_t const a = format == CAIRO_FORMAT_RGB24 ? 255 : v >> 24;
            auto straight = [a](std::uint32_t c) { return a == 0 ? 0 : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = static_cast<std::uint8_t>(straight(v >> 16 & 0xFF));
            p[1] = static_cast<std::uint8_t>(straight(v >> 8 & 0xFF));
            p[2] = static_cast<std::uint8_t>(straight(v & 0xFF));
            p[3] = static_cast<std::uint8_t>(a);
        }
    }
    return UIImage::imageWithRGBA(width, height, std::move(pixels), scale);
}

namespace {

// How many device pixels a length along x (or y) of user space covers.
int devicePixels(cairo_t* cr, double dx, double dy)
{
    cairo_user_to_device_distance(cr, &dx, &dy);
    double const length = std::ceil(std::hypot(dx, dy));
    return length >= 1 && length < (1 << 30) ? static_cast<int>(length) : 1;
}

}

void paintImageInRect(cairo_t* cr, UIImage const& image, CGRect rect)
{
    if (image.pixelWidth() == 0 || image.pixelHeight() == 0 || !(rect.size.width > 0 && rect.size.height > 0))
        return;
    // One drawn smaller than its pixels may be decoded smaller first (UIImage::bitmapCovering).
    TGZBitmap scratch;
    auto const& pixels = image.bitmapCovering(devicePixels(cr, rect.size.width, 0), devicePixels(cr, 0, rect.size.height), scratch);
    auto surface = surfaceFromBitmap(pixels);
    if (!surface)
        return;
    cairo_save(cr);
    cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_clip(cr);
    cairo_translate(cr, rect.origin.x, rect.origin.y);
    cairo_scale(cr, rect.size.width / pixels.width, rect.size.height / pixels.height);
    cairo_set_source_surface(cr, surface.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_restore(cr);
}

}
