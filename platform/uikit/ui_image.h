#pragma once

// An immutable bitmap: width x height pixels of straight (not premultiplied) RGBA, 8 bits
// each, rows top to bottom, and a scale (pixels per point). Pictures are read (JPEG, PNG, GIF,
// TIFF, WebP) and written (PNG, JPEG) through the image layer (platform/image). Safe to share
// between threads.

#include "platform/foundation/ns_data.h"
#include "platform/image/jpeg_codec.h"
#include "platform/image/tgz_bitmap.h"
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
    // Null for an empty bitmap or a scale that is not positive.
    static Ref<UIImage> imageWithBitmap(TGZBitmap bitmap, CGFloat scale = 1);

    UIImage() = default;

    // In points.
    CGSize size() const { return { m_bitmap.width / m_scale, m_bitmap.height / m_scale }; }
    CGFloat scale() const { return m_scale; }
    int pixelWidth() const { return m_bitmap.width; }
    int pixelHeight() const { return m_bitmap.height; }
    std::vector<std::uint8_t> const& pixels() const { return m_bitmap.pixels; }
    // 0xRRGGBBAA; 0 outside the image.
    std::uint32_t pixelAt(int x, int y) const;

    // Null when encoding fails.
    Ref<foundation::NSData> pngData() const;
    // Quality 0 to 1, as the platform takes it; transparency is laid on black.
    Ref<foundation::NSData> jpegData(CGFloat quality) const;
    // The same JPEG handed to the sink piece by piece as it is made; false when encoding or the
    // sink fails.
    bool writeJPEG(CGFloat quality, TGZByteSink const& sink) const;
    // The pixels inside the rectangle (in pixels, within the image) as an image of scale 1;
    // null for an empty rectangle or one that leaves the image.
    Ref<UIImage> croppedToPixels(int x, int y, int width, int height) const;
    // The pixels, a 4-channel bitmap, as the image holds them.
    TGZBitmap const& bitmap() const { return m_bitmap; }

private:
    TGZBitmap m_bitmap { 0, 0, 4, {} };
    CGFloat m_scale { 1 };
};

// The platform's free functions for pngData() and jpegData().
Ref<foundation::NSData> UIImagePNGRepresentation(UIImage* image);
Ref<foundation::NSData> UIImageJPEGRepresentation(UIImage* image, CGFloat quality);

}
