#pragma once

// Internal: moving pixels between UIImage (straight RGBA) and cairo image surfaces
// (premultiplied native-endian ARGB).

#include "platform/uikit/ui_image.h"

#include <cairo.h>

#include <cstdint>
#include <memory>

namespace uikit::detail {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

// Null when cairo cannot make the surface. The bitmap has four channels.
Surface surfaceFromBitmap(TGZBitmap const& bitmap);
// An ARGB32 surface of width x height, every pixel the premultiplied one given. Its memory is
// a bitmap's, so that a large one lies on huge pages as large bitmaps do (TGZAllocatePixels),
// and it is written once, by the fill.
Surface filledSurface(int width, int height, std::uint32_t pixel);
// Paints the upright image stretched over rect, smoothly, its edge pixels reaching the rect's
// edges; nothing for an empty image or rect.
void paintImageInRect(cairo_t* cr, UIImage const& image, CGRect rect);
// Null unless the surface is a readable ARGB32 image surface.
Ref<UIImage> imageFromSurface(cairo_surface_t* surface, CGFloat scale);

}
