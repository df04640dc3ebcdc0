#include "platform/uikit/drawing/cairo_pixels.h"

#include <algorithm>
#include <cstring>

namespace uikit::detail {

Surface surfaceFromImage(UIImage const& image)
{
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.pixelWidth(), image.pixelHeight()));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    int const stride = cairo_image_surface_get_stride(surface.get());
    auto const& pixels = image.pixels();
    for (int y = 0; y < image.pixelHeight(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < image.pixelWidth(); ++x) {
            std::uint8_t const* p = &pixels[(static_cast<std::size_t>(y) * image.pixelWidth() + x) * 4];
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
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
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

void paintImageInRect(cairo_t* cr, UIImage const& image, CGRect rect)
{
    if (image.pixelWidth() == 0 || image.pixelHeight() == 0 || !(rect.size.width > 0 && rect.size.height > 0))
        return;
    auto surface = surfaceFromImage(image);
    if (!surface)
        return;
    cairo_save(cr);
    cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_clip(cr);
    cairo_translate(cr, rect.origin.x, rect.origin.y);
    cairo_scale(cr, rect.size.width / image.pixelWidth(), rect.size.height / image.pixelHeight());
    cairo_set_source_surface(cr, surface.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_restore(cr);
}

}
