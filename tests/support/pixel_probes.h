#pragma once

// Probes of drawn pictures (pixels 0xRRGGBBAA, as UIImage::pixelAt answers them): how many pixels
// of a region are ink of a colour, so that a test checks what a picture shows without depending
// on the shapes of the fonts installed; whether a pixel is a colour within a tolerance; and both
// in points of a picture taken at a screen's scale.

#include "platform/uikit/ui_image.h"

#include <cstdint>
#include <cstdlib>

namespace testsupport {

// Pixels, right and bottom excluded.
struct PixelRegion {
    int left;
    int top;
    int right;
    int bottom;
};

inline int redOf(std::uint32_t p) { return static_cast<int>(p >> 24); }
inline int greenOf(std::uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
inline int blueOf(std::uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
inline int alphaOf(std::uint32_t p) { return static_cast<int>(p & 0xFF); }

// Text in the tint colour (the system's blue), antialiased edges included.
inline bool isBlueInk(std::uint32_t p) { return blueOf(p) > 0xC0 && blueOf(p) - redOf(p) > 0x60; }
// Text or shapes in the system's red.
inline bool isRedInk(std::uint32_t p) { return redOf(p) > 0xC0 && redOf(p) - greenOf(p) > 0x60 && redOf(p) - blueOf(p) > 0x60; }
// Black or near-black text (not a transparent pixel).
inline bool isDarkInk(std::uint32_t p) { return alphaOf(p) > 0x80 && redOf(p) < 0x60 && greenOf(p) < 0x60 && blueOf(p) < 0x60; }
// White or near-white.
inline bool isWhiteInk(std::uint32_t p) { return redOf(p) > 0xE0 && greenOf(p) > 0xE0 && blueOf(p) > 0xE0; }

// Every channel, alpha included, within the tolerance of the colour's.
inline bool isColour(std::uint32_t p, std::uint32_t rgba, int tolerance = 2)
{
    for (int shift : { 24, 16, 8, 0 }) {
        if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((rgba >> shift) & 0xFF)) > tolerance)
            return false;
    }
    return true;
}

template<class Kind>
int pixelsIn(uikit::UIImage const& image, PixelRegion region, Kind kind)
{
    int count = 0;
    for (int y = region.top; y < region.bottom; ++y) {
        for (int x = region.left; x < region.right; ++x)
            count += kind(image.pixelAt(x, y)) ? 1 : 0;
    }
    return count;
}

// A picture at a scale, probed in points: a point's pixel is the one just inside its top left.
class PointPicture {
public:
    PointPicture(uikit::UIImage const& image, int scale) : m_image(image), m_scale(scale) { }

    std::uint32_t at(int x, int y) const { return m_image.pixelAt(m_scale * x + m_scale / 2, m_scale * y + m_scale / 2); }
    template<class Kind>
    int count(int left, int top, int right, int bottom, Kind kind) const
    {
        return pixelsIn(m_image, { m_scale * left, m_scale * top, m_scale * right, m_scale * bottom }, kind);
    }

private:
    uikit::UIImage const& m_image;
    int m_scale;
};

}
