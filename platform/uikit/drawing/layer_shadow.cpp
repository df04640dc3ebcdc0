#include "platform/uikit/drawing/layer_shadow.h"

#include "platform/uikit/drawing/cairo_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace uikit::detail {

namespace {

// Past this many device pixels a side the shadow is cast unblurred.
constexpr int kLargestBlurSide = 4096;

// One pass of a running box average of half-width reach along rows (step 1) or columns.
void boxPass(unsigned char* data, int stride, int width, int height, int reach, bool alongRows)
{
    int const lines = alongRows ? height : width;
    int const length = alongRows ? width : height;
    int const step = alongRows ? 1 : stride;
    int const span = 2 * reach + 1;
    std::vector<unsigned char> line(static_cast<std::size_t>(length));
    for (int l = 0; l < lines; ++l) {
        unsigned char* start = data + (alongRows ? l * stride : l);
        for (int i = 0; i < length; ++i)
            line[static_cast<std::size_t>(i)] = start[i * step];
        int sum = 0;
        auto at = [&](int i) { return i < 0 || i >= length ? 0 : line[static_cast<std::size_t>(i)]; };
        for (int i = -reach; i <= reach; ++i)
            sum += at(i);
        for (int i = 0; i < length; ++i) {
            start[i * step] = static_cast<unsigned char>(sum / span);
            sum += at(i + reach + 1) - at(i - reach);
        }
    }
}

struct PixelBox {
    int left { 0 };
    int top { 0 };
    int right { -1 };
    int bottom { -1 };
    bool empty() const { return right < left || bottom < top; }
};

// Where the premultiplied ARGB32 pixels have any alpha.
PixelBox alphaBox(unsigned char const* data, int stride, int width, int height)
{
    PixelBox box { width, height, -1, -1 };
    for (int y = 0; y < height; ++y) {
        auto const* row = reinterpret_cast<std::uint32_t const*>(data + std::ptrdiff_t(y) * stride);
        for (int x = 0; x < width; ++x) {
            if (row[x] >> 24) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

}

bool castsShadow(LayerState const& layer, UIColor const& plainColor)
{
    return plainColor.alpha() * layer.shadowOpacity > 0;
}

void drawLayerShadow(cairo_t* cr, LayerState const& layer, UIColor const& plainColor, cairo_pattern_t* content)
{
    double const alpha = plainColor.alpha() * layer.shadowOpacity;
    cairo_surface_t* drawn = nullptr;
    if (!(alpha > 0) || cairo_pattern_get_surface(content, &drawn) != CAIRO_STATUS_SUCCESS
        || cairo_surface_get_type(drawn) != CAIRO_SURFACE_TYPE_IMAGE || cairo_image_surface_get_format(drawn) != CAIRO_FORMAT_ARGB32)
        return;
    cairo_surface_flush(drawn);
    unsigned char const* pixels = cairo_image_surface_get_data(drawn);
    int const stride = cairo_image_surface_get_stride(drawn);
    PixelBox const box = alphaBox(pixels, stride, cairo_image_surface_get_width(drawn), cairo_image_surface_get_height(drawn));
    if (!pixels || box.empty())
        return;

    // Device pixels per point, along the larger axis of the current transform.
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    double const perPoint = std::max(std::hypot(m.xx, m.yx), std::hypot(m.xy, m.yy));
    int const boxWidth = box.right - box.left + 1;
    int const boxHeight = box.bottom - box.top + 1;
    int reach = static_cast<int>(std::ceil(layer.shadowRadius * perPoint));
    if (reach < 1 || boxWidth + 2 * reach > kLargestBlurSide || boxHeight + 2 * reach > kLargestBlurSide)
        reach = 0;

    // The drawing's alpha, with room for the blur to spread.
    int const width = boxWidth + 2 * reach;
    int const height = boxHeight + 2 * reach;
    Surface mask(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height));
    if (cairo_surface_status(mask.get()) != CAIRO_STATUS_SUCCESS)
        return;
    cairo_surface_flush(mask.get());
    unsigned char* data = cairo_image_surface_get_data(mask.get());
    int const maskStride = cairo_image_surface_get_stride(mask.get());
    std::fill(data, data + std::ptrdiff_t(maskStride) * height, 0);
    for (int y = 0; y < boxHeight; ++y) {
        auto const* from = reinterpret_cast<std::uint32_t const*>(pixels + std::ptrdiff_t(box.top + y) * stride) + box.left;
        unsigned char* to = data + std::ptrdiff_t(reach + y) * maskStride + reach;
        for (int x = 0; x < boxWidth; ++x)
            to[x] = static_cast<unsigned char>(from[x] >> 24);
    }
    if (reach > 0) {
        // Three box passes each way come close to a Gaussian spread over the radius.
        int const boxReach = std::max(1, static_cast<int>(std::lround(reach / 3.0)));
        for (int pass = 0; pass < 3; ++pass) {
            boxPass(data, maskStride, width, height, boxReach, true);
            boxPass(data, maskStride, width, height, boxReach, false);
        }
    }
    cairo_surface_mark_dirty(mask.get());

    // The group's pixel (x, y) lies at device (x - dx, y - dy); the offset is in the layer's points.
    double dx = 0;
    double dy = 0;
    cairo_surface_get_device_offset(drawn, &dx, &dy);
    double offsetX = layer.shadowOffset.width;
    double offsetY = layer.shadowOffset.height;
    cairo_user_to_device_distance(cr, &offsetX, &offsetY);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_rgba(cr, plainColor.red(), plainColor.green(), plainColor.blue(), alpha);
    cairo_mask_surface(cr, mask.get(), box.left - reach - dx + offsetX, box.top - reach - dy + offsetY);
    cairo_restore(cr);
}

}
