#pragma once

// An immutable bitmap: width x height pixels of straight (not premultiplied) RGBA, 8 bits
// each, rows top to bottom, and a scale (pixels per point). PNG is read and written
// through cairo; other formats come later. Safe to share between threads.

#include "platform/foundation/ns_data.h"
#include "platform/objc/geometry.h"
#include "platform/objc/object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace uikit {

class UIImage : public NSObject {
    OBJC_CLASS(UIImage, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<UIImage>&);

    // Null when the bytes are not an image we read.
    static Ref<UIImage> imageWithData(Ref<foundation::NSData> data);
    static Ref<UIImage> imageWithDataScale(Ref<foundation::NSData> data, CGFloat scale);
    // A name ending in "@2x" or "@3x" (before the extension) gives that scale.
    static Ref<UIImage> imageWithContentsOfFile(std::string const& path);
    // Null unless pixels holds width * height * 4 bytes and scale is positive.
    static Ref<UIImage> imageWithRGBA(int width, int height, std::vector<std::uint8_t> pixels, CGFloat scale = 1);

    UIImage() = default;

    // In points.
    CGSize size() const { return { m_width / m_scale, m_height / m_scale }; }
    CGFloat scale() const { return m_scale; }
    int pixelWidth() const { return m_width; }
    int pixelHeight() const { return m_height; }
    std::vector<std::uint8_t> const& pixels() const { return m_pixels; }
    // 0xRRGGBBAA; 0 outside the image.
    std::uint32_t pixelAt(int x, int y) const;

    // Null when encoding fails.
    Ref<foundation::NSData> pngData() const;

private:
    int m_width { 0 };
    int m_height { 0 };
    CGFloat m_scale { 1 };
    std::vector<std::uint8_t> m_pixels;
};

// The platform's free function for pngData().
Ref<foundation::NSData> UIImagePNGRepresentation(UIImage* image);

}
