/*
 * Casts a shadow by painting a shape's coverage into an A8 mask at device resolution, blurring the
 * mask with box averages along rows and columns, and painting the shadow colour through it under a
 * translation and scale back to points. drawLayerShadow supplies the layer's rounded bounds as the
 * shape; drawShapeShadow accepts any painting callback together with its extent. When the blur
 * would be under one device pixel, or the mask would be empty or larger than kLargestMaskSide on a
 * side, the shape is masked through a group instead, moved but not blurred.
 */
#include "platform/uikit/drawing/layer_shadow.h"

#include "platform/uikit/drawing/cairo_pixels.h"
#include "platform/uikit/drawing/cairo_shapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace uikit::detail {

namespace {

// Past this many device pixels a side the shadow is cast unblurred rather than held as a mask.
constexpr double kLargestMaskSide = 4096;

// One pass of a running box average of half-width reach along rows (step 1) or columns.
void boxPass(unsigned char* data, int stride, int width, int height, int reach, bool alongRows)
{
    // The same walk serves both directions: along rows it steps one byte, along columns one
    // stride.
    int const lines = alongRows ? height : width;
    int const length = alongRows ? width : height;
    int const step = alongRows ? 1 : stride;
    int const span = 2 * reach + 1;
    // Each line is copied first, so the running sum reads the original values while the outputs
    // overwrite them.
    std::vector<unsigned char> line(static_cast<std::size_t>(length));
    for (int l = 0; l < lines; ++l) {
        unsigned char* start = data + (alongRows ? l * stride : l);
        for (int i = 0; i < length; ++i)
            line[static_cast<std::size_t>(i)] = start[i * step];
        int sum = 0;
        // Samples past either end count as 0, so coverage fades out toward the edges.
        auto at = [&](int i) { return i < 0 || i >= length ? 0 : line[static_cast<std::size_t>(i)]; };
        for (int i = -reach; i <= reach; ++i)
            sum += at(i);
        for (int i = 0; i < length; ++i) {
            // The sum always divides by the full span, e.g. with reach 1, the values 0, 255, 0
            // become 85, 85, 85.
            start[i * step] = static_cast<unsigned char>(sum / span);
            sum += at(i + reach + 1) - at(i - reach);
        }
    }
}

}

void drawLayerShadow(cairo_t* cr, LayerState const& layer, UIColor const& plainColor)
{
    CGFloat const radius = layer.cornerRadius;
    drawShapeShadow(cr, layer, plainColor, layer.bounds, [&](cairo_t* shadow) {
        if (addRoundedRect(shadow, layer.bounds, radius))
            cairo_fill(shadow);
    });
}

void drawShapeShadow(cairo_t* cr, LayerState const& layer, UIColor const& plainColor, CGRect extent,
    std::function<void(cairo_t*)> const& paint)
{
    double const alpha = plainColor.alpha() * layer.shadowOpacity;
    // Written as !(alpha > 0) so that a NaN opacity also casts nothing.
    if (!(alpha > 0))
        return;
    CGSize const offset = layer.shadowOffset;
    CGRect const shape { { extent.origin.x + offset.width, extent.origin.y + offset.height }, extent.size };
    cairo_set_source_rgba(cr, plainColor.red(), plainColor.green(), plainColor.blue(), alpha);

    // Device pixels per point, along the larger axis of the current transform.
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // A scale of 2, as on a 2x screen, gives 2 device pixels per point; under rotation the larger
    // axis is taken.
    double const perPoint = std::max(std::hypot(m.xx, m.yx), std::hypot(m.xy, m.yy));
    double const reach = layer.shadowRadius * perPoint;
    // The shape grows by the radius on every side to leave room for the blur's spread.
    CGRect const grown { { shape.origin.x - layer.shadowRadius, shape.origin.y - layer.shadowRadius },
        { shape.size.width + 2 * layer.shadowRadius, shape.size.height + 2 * layer.shadowRadius } };
    int const width = static_cast<int>(std::ceil(grown.size.width * perPoint));
    int const height = static_cast<int>(std::ceil(grown.size.height * perPoint));
    if (reach < 1 || !(width > 0 && height > 0 && width <= kLargestMaskSide && height <= kLargestMaskSide)) {
        cairo_push_group(cr);
        cairo_translate(cr, offset.width, offset.height);
        paint(cr);
        cairo_pop_group_to_source(cr);
        cairo_pattern_t* shapeMask = cairo_get_source(cr);
        // Setting a new source drops the group pattern's last reference, so one is taken first and
        // released after the mask.
        cairo_pattern_reference(shapeMask);
        cairo_set_source_rgba(cr, plainColor.red(), plainColor.green(), plainColor.blue(), alpha);
        cairo_mask(cr, shapeMask);
        cairo_pattern_destroy(shapeMask);
        return;
    }

    Surface mask(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height));
    {
        Context shadow(cairo_create(mask.get()));
        cairo_scale(shadow.get(), perPoint, perPoint);
        // Maps the grown rectangle's origin to the mask's first pixel; since grown already
        // includes the offset, adding the offset back lands the painted extent exactly one radius
        // in from each mask edge.
        cairo_translate(shadow.get(), -grown.origin.x + offset.width, -grown.origin.y + offset.height);
        cairo_set_source_rgba(shadow.get(), 0, 0, 0, 1);
        paint(shadow.get());
    }
    // The scope above has just destroyed the mask's context; the flush finishes cairo's pending
    // work before the bytes are read, and mark_dirty afterwards tells cairo they were changed.
    cairo_surface_flush(mask.get());
    // Three box passes each way come close to a Gaussian spread over the radius.
    int const box = std::max(1, static_cast<int>(std::lround(reach / 3)));
    unsigned char* data = cairo_image_surface_get_data(mask.get());
    int const stride = cairo_image_surface_get_stride(mask.get());
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(data, stride, width, height, box, true);
        boxPass(data, stride, width, height, box, false);
    }
    cairo_surface_mark_dirty(mask.get());

    cairo_save(cr);
    cairo_translate(cr, grown.origin.x, grown.origin.y);
    // The mask was made at perPoint pixels per point, so scaling down by perPoint puts one mask
    // pixel on one device pixel.
    cairo_scale(cr, 1 / perPoint, 1 / perPoint);
    cairo_mask_surface(cr, mask.get(), 0, 0);
    cairo_restore(cr);
}

}
