/*
 * Converts between straight RGBA bitmaps and cairo's premultiplied ARGB32 surfaces, and paints
 * images into a cairo context. paintImageInRect first tries pixelForPixel. When the picture's
 * pixels land one to one on an unclipped ARGB32 image surface, composeUpright writes them straight
 * into the target, turning them by the stored transform and blending them with over(), which
 * follows cairo's rounding. Otherwise the image is decoded to the device size it will cover,
 * copied into a fresh surface and painted scaled with bilinear filtering. Writes by hand into a
 * surface's memory are bracketed by a flush before and a dirty mark after.
 */
#include "platform/uikit/drawing/cairo_pixels.h"

#include "platform/image/tgz_upright_walk.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace uikit::detail {

namespace {

// Straight RGBA as cairo's premultiplied native-endian ARGB.
std::uint32_t premultiplied(std::uint8_t const* p)
{
    std::uint32_t const a = p[3];
    // Photos are opaque: their colours go as they are.
    if (a == 255)
        return 0xFF000000u | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
    // Rounds to nearest: for c = 200 and a = 128, (25600 + 127) / 255 gives 100, where 200 * 128 /
    // 255 is 100.39.
    auto times = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return a << 24 | times(p[0]) << 16 | times(p[1]) << 8 | times(p[2]);
}

}

Surface surfaceFromBitmap(TGZBitmap const& bitmap)
{
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap.width, bitmap.height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    // The flush makes cairo finish anything pending before the pixels are written by hand;
    // mark_dirty afterwards makes it reread them.
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    int const stride = cairo_image_surface_get_stride(surface.get());
    auto const& pixels = bitmap.pixels;
    for (int y = 0; y < bitmap.height; ++y) {
        // Surface rows are stride bytes apart, which may exceed width * 4, while the bitmap's rows
        // are packed.
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < bitmap.width; ++x) {
            // The index is widened to size_t before multiplying, so a large bitmap cannot overflow
            // int.
            row[x] = premultiplied(&pixels[(static_cast<std::size_t>(y) * bitmap.width + x) * 4]);
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

Surface filledSurface(int width, int height, std::uint32_t pixel)
{
    static cairo_user_data_key_t const kPixels {};
    // The surface is built over the bitmap's packed rows, so this path works only when cairo's
    // stride for this width is exactly width * 4. Otherwise, and for an empty size, cairo
    // allocates the surface itself.
    if (width <= 0 || height <= 0 || cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width) != width * 4)
        return Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 0), std::max(height, 0)));
    auto pixels = std::make_unique<TGZBitmap>(TGZBitmap { width, height, 4, {} });
    TGZAllocatePixels(*pixels);
    auto* words = reinterpret_cast<std::uint32_t*>(pixels->pixels.data());
    std::fill(words, words + static_cast<std::size_t>(width) * height, pixel);
    Surface surface(cairo_image_surface_create_for_data(pixels->pixels.data(), CAIRO_FORMAT_ARGB32, width, height, width * 4));
    // The destroy callback deletes the bitmap when the surface is destroyed. If attaching fails,
    // pixels still owns the bitmap and frees it on return, after the surface over it has been
    // destroyed.
    if (cairo_surface_set_user_data(surface.get(), &kPixels, pixels.get(), [](void* held) { delete static_cast<TGZBitmap*>(held); })
        != CAIRO_STATUS_SUCCESS)
        return Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    // Ownership passes to the surface only once the callback is attached.
    pixels.release();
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
    TGZBitmap bitmap { width, height, 4, {} };
    TGZAllocatePixels(bitmap);
    auto& pixels = bitmap.pixels;
    for (int y = 0; y < height; ++y) {
        auto const* row = reinterpret_cast<std::uint32_t const*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            std::uint32_t const v = row[x];
            // An RGB24 pixel's top byte is not alpha, so every such pixel counts as opaque.
            std::uint32_t const a = format == CAIRO_FORMAT_RGB24 ? 255 : v >> 24;
            // Opaque pixels are their own straight colours: no division for them.
            auto straight = [a](std::uint32_t c) {
                // Undoes premultiplication with rounding: a = 128 and c = 100 give (25500 + 64) /
                // 128 = 199. The clamp stops a colour above its alpha from passing 255, and a = 0
                // yields 0.
                return a == 255 ? c : a == 0 ? 0 : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a);
            };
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

// a * b / 255, rounded as cairo's compositing rounds it.
std::uint32_t timesUnit(std::uint32_t a, std::uint32_t b)
{
    std::uint32_t const t = a * b + 0x80;
    // Approximates division by 255 with shifts: 255 * 255 gives 255, and 128 * 128 gives t =
    // 16512, then (64 + 16512) >> 8 = 64, matching 64.25 rounded.
    return ((t >> 8) + t) >> 8;
}

// One premultiplied pixel over another, as cairo paints it.
std::uint32_t over(std::uint32_t source, std::uint32_t below)
{
    std::uint32_t const rest = 255 - (source >> 24);
    // A fully opaque source hides whatever lies below it.
    if (rest == 0)
        return source;
    std::uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
        result |= std::min<std::uint32_t>(255, (source >> shift & 0xFF) + timesUnit(below >> shift & 0xFF, rest)) << shift;
    return result;
}

// Where a rect lies on an ARGB32 image surface that the context paints straight into.
struct PixelPlacement {
    cairo_surface_t* target;
    int x;
    int y;
    int width;
    int height;
};

// Allows for rounding error in values computed through the matrix.
bool whole(double value) { return std::abs(value - std::round(value)) < 1e-6; }

// The rect's place on the context's pixels when cairo would take each of the picture's pixels as
// it is: no group, a plain scale and offset onto whole pixels of the surface, nothing clipped,
// the picture's own size in pixels and painted over.
std::optional<PixelPlacement> pixelForPixel(cairo_t* cr, CGRect rect, int width, int height)
{
    cairo_surface_t* target = cairo_get_group_target(cr);
    // A pushed group paints into a surface other than the target, and any operator but OVER would
    // need blending other than over().
    if (target != cairo_get_target(cr) || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE
        || cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32 || cairo_get_operator(cr) != CAIRO_OPERATOR_OVER)
        return std::nullopt;
    double offsetX = 0, offsetY = 0, scaleX = 0, scaleY = 0;
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    cairo_surface_get_device_scale(target, &scaleX, &scaleY);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // A device offset or scale, a rotation, a skew or a flip would keep pixels from mapping one to
    // one by the arithmetic below.
    if (offsetX != 0 || offsetY != 0 || scaleX != 1 || scaleY != 1 || m.xy != 0 || m.yx != 0 || !(m.xx > 0) || !(m.yy > 0))
        return std::nullopt;
    double const left = rect.origin.x * m.xx + m.x0, top = rect.origin.y * m.yy + m.y0;
    double const across = rect.size.width * m.xx, down = rect.size.height * m.yy;
    // Example: rect origin (10.5, 4) under a scale of 2 with offset 0 lands at (21, 8). A 50 x 30
    // rect then covers 100 x 60 pixels and matches only an image of exactly that pixel size.
    if (!whole(left) || !whole(top) || !whole(across) || !whole(down) || std::lround(across) != width || std::lround(down) != height)
        return std::nullopt;
    PixelPlacement const placed { target, int(std::lround(left)), int(std::lround(top)), width, height };
    // The placement must lie wholly on the surface, because composeUpright writes into its memory
    // without checking bounds.
    if (placed.x < 0 || placed.y < 0 || placed.x > cairo_image_surface_get_width(target) - width
        || placed.y > cairo_image_surface_get_height(target) - height)
        return std::nullopt;
    // Only a clip that is one rectangle holding the whole placement leaves every pixel painted.
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
    // A clip that cairo cannot list as rectangles reports a failing status, which sends the paint
    // down the general path.
    bool unclipped = clip->status == CAIRO_STATUS_SUCCESS && clip->num_rectangles == 1;
    if (unclipped) {
        auto const& r = clip->rectangles[0];
        double x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
        // The listed clip is in user space. Both corners are taken to device space, and min and
        // max allow for either order.
        cairo_user_to_device(cr, &x0, &y0);
        cairo_user_to_device(cr, &x1, &y1);
        unclipped = std::min(x0, x1) <= placed.x && std::min(y0, y1) <= placed.y && std::max(x0, x1) >= placed.x + width
            && std::max(y0, y1) >= placed.y + height;
    }
    cairo_rectangle_list_destroy(clip);
    if (!unclipped)
        return std::nullopt;
    return placed;
}

// Paints the stored pixels upright over the placement straight from where they are, giving what
// cairo gives from a turned copy and a surface made of it, without either.
void composeUpright(PixelPlacement const& placed, TGZBitmap const& stored, TGZTransform turn)
{
    cairo_surface_flush(placed.target);
    unsigned char* data = cairo_image_surface_get_data(placed.target);
    int const stride = cairo_image_surface_get_stride(placed.target);
    std::uint8_t const* pixels = stored.pixels.data();
    TGZSourceWalk const walk = TGZWalkOf(turn, stored.width, stored.height);
    // The walk hands over each destination row y, the span [left, right) of columns to fill and
    // the stored pixel index for left. Each step right moves that index by walk.right, which is
    // how the turn is read without a turned copy.
    TGZWalkUpright(walk, placed.width, placed.height, [&](int y, int left, int right, std::ptrdiff_t at) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(placed.y + y) * stride) + placed.x;
        for (int x = left; x < right; ++x, at += walk.right)
            row[x] = over(premultiplied(pixels + at * 4), row[x]);
    });
    // Only the painted rectangle is marked, so cairo rereads just that part.
    cairo_surface_mark_dirty_rectangle(placed.target, placed.x, placed.y, placed.width, placed.height);
}

// How many device pixels a length along x (or y) of user space covers.
int devicePixels(cairo_t* cr, double dx, double dy)
{
    cairo_user_to_device_distance(cr, &dx, &dy);
    double const length = std::ceil(std::hypot(dx, dy));
    // Lengths under one pixel, lengths at or over 2^30, and NaN all come back as 1. Example: a
    // width of 100 under a scale of 2 gives 200.
    return length >= 1 && length < (1 << 30) ? static_cast<int>(length) : 1;
}

}

void paintImageInRect(cairo_t* cr, UIImage const& image, CGRect rect)
{
    if (image.pixelWidth() == 0 || image.pixelHeight() == 0 || !(rect.size.width > 0 && rect.size.height > 0))
        return;
    TGZBitmap scratch;
    if (auto const placed = pixelForPixel(cr, rect, image.pixelWidth(), image.pixelHeight())) {
        auto const stored = image.storedCovering(placed->width, placed->height, scratch);
        bool const swaps = TGZTransformSwapsAxes(stored.turn);
        // The fast path needs hasAlpha(), and stored pixels whose size, with axes swapped or not
        // by the turn, is exactly the placement's. Stored pixels of any other size go the general
        // way.
        if (stored.pixels.hasAlpha() && (swaps ? stored.pixels.height : stored.pixels.width) == placed->width
            && (swaps ? stored.pixels.width : stored.pixels.height) == placed->height) {
            composeUpright(*placed, stored.pixels, stored.turn);
            return;
        }
    }
    // One drawn smaller than its pixels may be decoded smaller first (UIImage::bitmapCovering).
    auto const& pixels = image.bitmapCovering(devicePixels(cr, rect.size.width, 0), devicePixels(cr, 0, rect.size.height), scratch);
    auto surface = surfaceFromBitmap(pixels);
    if (!surface)
        return;
    cairo_save(cr);
    cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    // The clip stops the padded extend from painting beyond the rect.
    cairo_clip(cr);
    cairo_translate(cr, rect.origin.x, rect.origin.y);
    // Scales the bitmap so it spans the rect: 50 pixels across a 100-wide rect scale by 2.
    cairo_scale(cr, rect.size.width / pixels.width, rect.size.height / pixels.height);
    cairo_set_source_surface(cr, surface.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    // PAD repeats the edge pixels outward, so bilinear sampling at the rect's edges does not fade
    // toward transparency.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_restore(cr);
}

}
