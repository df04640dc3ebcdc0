/*
 * Draws the picker's glyphs in code rather than loading them: each image is a Canvas of point size
 * times kScale pixels, painted with a stack of Shape tests and then turned into an 8-bit RGBA
 * TGZBitmap. Shape tests are functions that say whether a point in points lies inside a disc,
 * ring, stroke, triangle or rounded rectangle. Canvas::paint asks a shape kSamples x kSamples
 * times per pixel and lays the colour over the pixel with alpha scaled by the share of hits, which
 * softens the edges. The three public functions return named bitmaps, and make_picker_bundle
 * encodes and writes them.
 */
#include "media/capture/picker/bundle/picker_bundle_images.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>

namespace media {

namespace {

// Pixels per point: a 24-point mark becomes a 48 x 48 pixel bitmap.
constexpr int kScale = 2;
// Samples a pixel's side is cut into, for smooth edges.
constexpr int kSamples = 4;

struct Colour {
    double red, green, blue, alpha;
};

constexpr Colour kGreen { 31 / 255.0, 185 / 255.0, 34 / 255.0, 1 };
constexpr Colour kWhite { 1, 1, 1, 1 };
constexpr Colour kGrey { 0.6, 0.6, 0.6, 1 };

Colour withAlpha(Colour colour, double alpha) { return { colour.red, colour.green, colour.blue, alpha }; }

struct Point {
    double x, y;
};

// Whether a point (in points) lies inside.
using Shape = std::function<bool(double, double)>;

// The edge counts as inside, so a radius of 0 still holds the centre point.
Shape disc(Point centre, double radius)
{
    return [=](double x, double y) { return std::hypot(x - centre.x, y - centre.y) <= radius; };
}

// Centred on the radius.
Shape ring(Point centre, double radius, double width)
{
    // The band runs from radius - width/2 to radius + width/2; for radius 8.75 and width 1.5 that
    // is 8 to 9.5.
    return [=](double x, double y) { return std::abs(std::hypot(x - centre.x, y - centre.y) - radius) <= width / 2; };
}

// Round-ended strokes through the points.
Shape stroke(std::initializer_list<Point> points, double width)
{
    // The points are copied into a vector so the returned function keeps them after the
    // initializer list is gone.
    std::vector<Point> path(points);
    return [path, width](double x, double y) {
        for (std::size_t i = 0; i + 1 < path.size(); ++i) {
            Point const a = path[i], b = path[i + 1];
            double const dx = b.x - a.x, dy = b.y - a.y;
            // The clamped projection gives the nearest point on the segment, not on its infinite
            // line, which rounds the ends: past an end, the distance is measured to the end point
            // itself.
            double const t = std::clamp(((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            // Any one segment within half the width is enough, so the joints between segments are
            // filled as well.
            if (std::hypot(x - (a.x + t * dx), y - (a.y + t * dy)) <= width / 2)
                return true;
        }
        return false;
    };
}

Shape triangle(Point a, Point b, Point c)
{
    // This is a cross product whose sign says which side of p to q the point lies on.
    auto side = [](Point p, Point q, double x, double y) { return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x); };
    return [=](double x, double y) {
        double const d1 = side(a, b, x, y), d2 = side(b, c, x, y), d3 = side(c, a, x, y);
        // Accepting all-non-negative or all-non-positive makes the test work for either winding of
        // a, b and c.
        return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
    };
}

Shape roundedRect(Point origin, double width, double height, double radius)
{
    return [=](double x, double y) {
        // dx is how far x lies outside the span between the corner centres, and 0 inside it, so
        // the hypot test only rounds the four corners.
        double const dx = std::max({ origin.x + radius - x, 0.0, x - (origin.x + width - radius) });
        double const dy = std::max({ origin.y + radius - y, 0.0, y - (origin.y + height - radius) });
        return x >= origin.x && x <= origin.x + width && y >= origin.y && y <= origin.y + height && std::hypot(dx, dy) <= radius;
    };
}

// Straight (not premultiplied) colours, painted over one another.
class Canvas {
public:
    // Pixels start as all-zero, meaning transparent black, so the first paint is laid over
    // nothing.
    Canvas(int width, int height) : m_width(width * kScale), m_height(height * kScale), m_pixels(std::size_t(m_width * m_height)) { }

    Canvas& paint(Shape const& shape, Colour colour)
    {
        for (int py = 0; py < m_height; ++py) {
            for (int px = 0; px < m_width; ++px) {
                int hits = 0;
                for (int sy = 0; sy < kSamples; ++sy) {
                    for (int sx = 0; sx < kSamples; ++sx)
                        hits += shape((px + (sx + 0.5) / kSamples) / kScale, (py + (sy + 0.5) / kSamples) / kScale);
                }
                // The colour's alpha is scaled by hits out of 16. A pixel half inside a shape gets
                // 8 / 16, so white at alpha 1 is laid over it at alpha 0.5.
                if (hits)
                    over(m_pixels[std::size_t(py * m_width + px)], withAlpha(colour, colour.alpha * hits / (kSamples * kSamples)));
            }
        }
        return *this;
    }

    TGZBitmap bitmap() const
    {
        TGZBitmap out { m_width, m_height, 4, {} };
        out.pixels.reserve(m_pixels.size() * 4);
        // Rounds to the nearest byte after clamping, so grey 0.6 becomes 153.
        auto byte = [](double value) { return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255)); };
        for (Colour const& p : m_pixels) {
            for (double channel : { p.red, p.green, p.blue, p.alpha })
                out.pixels.push_back(byte(channel));
        }
        return out;
    }

private:
    static void over(Colour& below, Colour above)
    {
        // Straight-alpha "over". White at 0.5 over an empty pixel gives alpha 0.5 and red (1 * 0.5
        // + 0) / 0.5 = 1, which is still pure white.
        double const alpha = above.alpha + below.alpha * (1 - above.alpha);
        // Both layers are transparent here, and returning early avoids dividing by a zero alpha.
        if (alpha <= 0)
            return;
        auto mix = [&](double top, double bottom) { return (top * above.alpha + bottom * below.alpha * (1 - above.alpha)) / alpha; };
        below = { mix(above.red, below.red), mix(above.green, below.green), mix(above.blue, below.blue), alpha };
    }

    int m_width;
    int m_height;
    std::vector<Colour> m_pixels;
};

// A mark of `side` points: a green disc with a white tick.
TGZBitmap checkMark(double side)
{
    // The disc radius c - 0.5 keeps the green half a point inside the canvas edge. The tick points
    // are fractions of c, so the 20- and 24-point marks share one shape.
    double const c = side / 2;
    return Canvas(int(side), int(side))
        .paint(disc({ c, c }, c - 0.5), kGreen)
        .paint(stroke({ { c * 0.55, c * 1.02 }, { c * 0.88, c * 1.33 }, { c * 1.45, c * 0.72 } }, side / 12), kWhite)
        .bitmap();
}

// An empty mark of `side` points: a white ring over a faint shade.
TGZBitmap emptyMark(double side, double shade, Colour ringColour)
{
    double const c = side / 2;
    // The ring spans c - 2 to c - 0.5, so it covers the rim of the shade disc (radius c - 1) and
    // stays inside the canvas.
    return Canvas(int(side), int(side))
        .paint(disc({ c, c }, c - 1), withAlpha({ 0, 0, 0, 1 }, shade))
        .paint(ring({ c, c }, c - 1.25, 1.5), ringColour)
        .bitmap();
}

// A chevron 14 x 8 points, pointing down or up.
TGZBitmap chevron(bool down)
{
    // Rows run top to bottom, so "down" puts the tip at y 6.5, below the ends at 1.5.
    double const tip = down ? 6.5 : 1.5, ends = down ? 1.5 : 6.5;
    return Canvas(14, 8).paint(stroke({ { 2, ends }, { 7, tip }, { 12, ends } }, 2), kWhite).bitmap();
}

// A play button 72 points across: a ringed disc with a triangle.
TGZBitmap playButton(double shade, Colour mark)
{
    // The ring lies on the shade disc's edge and is half outside it, reaching 35.5 of the 36-point
    // half-width. The mark colour fills both the ring and the triangle.
    return Canvas(72, 72)
        .paint(disc({ 36, 36 }, 34), withAlpha({ 0, 0, 0, 1 }, shade))
        .paint(ring({ 36, 36 }, 34, 3), mark)
        .paint(triangle({ 28, 22 }, { 28, 50 }, { 52, 36 }), mark)
        .bitmap();
}

// A camera 18 x 12 points: a body and its lens cone.
TGZBitmap videoCamera()
{
    // The body ends at x 12, where the lens triangle begins.
    return Canvas(18, 12)
        .paint(roundedRect({ 0.5, 1 }, 11.5, 10, 2), kWhite)
        .paint(triangle({ 12, 6 }, { 17.5, 2 }, { 17.5, 10 }), kWhite)
        .bitmap();
}

// A plus 24 points across.
TGZBitmap plus()
{
    return Canvas(24, 24).paint(stroke({ { 12, 5 }, { 12, 19 } }, 2.5), kGrey).paint(stroke({ { 5, 12 }, { 19, 12 } }, 2.5), kGrey).bitmap();
}

// A cross 22 points across (44 pixels), white or dimmed when pressed.
TGZBitmap cross(Colour colour)
{
    // Both strokes use one colour, so the pressed variant only differs in alpha.
    return Canvas(22, 22).paint(stroke({ { 6, 6 }, { 16, 16 } }, 2), colour).paint(stroke({ { 16, 6 }, { 6, 16 } }, 2), colour).bitmap();
}

// A tick 22 points across in the editor's confirm green, dimmed when pressed.
TGZBitmap tick(Colour colour)
{
    return Canvas(22, 22).paint(stroke({ { 5, 11.5 }, { 9.5, 16 }, { 17, 6.5 } }, 2), colour).bitmap();
}

}

std::vector<PickerBundleImage> drawRuntimeBundleImages()
{
    // A warning sign 20 points across: an amber triangle with a dark exclamation mark.
    constexpr Colour kAmber { 1, 170 / 255.0, 0, 1 };
    constexpr Colour kDark { 34 / 255.0, 34 / 255.0, 34 / 255.0, 1 };
    auto sign = Canvas(20, 20)
                    .paint(triangle({ 10, 1.5 }, { 18.5, 18 }, { 1.5, 18 }), kAmber)
                    .paint(stroke({ { 10, 7 }, { 10, 12 } }, 2), kDark)
                    .paint(disc({ 10, 15 }, 1.1), kDark)
                    .bitmap();
    // The name already carries "@2x.png" because make_picker_bundle writes this list with an empty
    // suffix.
    return { { "limit_warning@2x.png", std::move(sign) } };
}

std::vector<PickerBundleImage> drawEditorToolbarImages()
{
    constexpr Colour kConfirmGreen { 26 / 255.0, 178 / 255.0, 10 / 255.0, 1 };
    // These names are written unchanged, and each "_HL" variant is the same glyph at half alpha.
    return {
        { "EditImageCancelBtn.png", cross(kWhite) },
        { "EditImageCancelBtn_HL.png", cross(withAlpha(kWhite, 0.5)) },
        { "EditImageConfirmBtn.png", tick(kConfirmGreen) },
        { "EditImageConfirmBtn_HL.png", tick(withAlpha(kConfirmGreen, 0.5)) },
    };
}

std::vector<PickerBundleImage> drawPickerBundleImages()
{
    std::vector<PickerBundleImage> images;
    // Names here have no suffix; make_picker_bundle appends "@2x.png" when writing.
    auto add = [&](char const* name, TGZBitmap pixels) { images.push_back({ name, std::move(pixels) }); };
    add("photo_sel_photoPickerVc", checkMark(24));
    add("new_origin_selected", checkMark(20));
    add("new_origin_unselected", emptyMark(20, 0.2, kWhite));
    add("new_preview_unselected", emptyMark(24, 0.25, kWhite));
    add("preview_original_def", emptyMark(20, 0, withAlpha(kWhite, 0.8)));
    add("photo_arrow_down", chevron(true));
    add("photo_arrow_up", chevron(false));
    add("VideoSendIcon", videoCamera());
    add("limit_add_icon", plus());
    add("MMVideoPreviewPlay", playButton(0.35, kWhite));
    add("MMVideoPreviewPlayHL", playButton(0.55, withAlpha(kWhite, 0.6)));
    return images;
}

}
