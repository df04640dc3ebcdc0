#pragma once

// An immutable picture: its stored pixels (a CGImage), how they lie (the orientation a JPEG's
// EXIF gives, or one the maker chose) and a scale (pixels per point). Its size is as shown, and
// so is everything read from its pixels here (pixelWidth(), pixels(), bitmap(), the PNG and the
// JPEG written, which carry no orientation): the upright picture, turned from the stored one
// (TGZTransformed) at its first use. drawInRect: and drawAtPoint: draw it upright into the
// calling thread's current context. Pictures are read (JPEG, PNG, GIF, TIFF, WebP) and written
// (PNG, JPEG) through the image layer (platform/image); one made from JPEG bytes decodes them at
// the first use of its pixels (cg_image.h). An animated image shows its images in turn, each for
// an equal share of its duration, counted from the start of the main loop's clock: what is read
// from its pixels, and what is drawn, is the image shown at the clock's time, so a screenshot
// and a test on the virtual clock see the frame of their moment; its size and scale are its
// first image's and it has no CGImage of its own. Safe to share between threads.

#include "platform/foundation/ns_array.h"
#include "platform/foundation/ns_data.h"
#include "platform/foundation/ns_integer.h"
#include "platform/image/jpeg_codec.h"
#include "platform/image/tgz_bitmap.h"
#include "platform/objc/geometry.h"
#include "platform/objc/object.h"
#include "platform/uikit/cg_image.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace uikit {

using foundation::NSInteger;

// How the stored picture is turned to be shown: the picture's top lies at the shown side named
// (up, down, left, right), or in the mirrored forms. EXIF orientation 6 is right.
enum UIImageOrientation : NSInteger {
    UIImageOrientationUp = 0,
    UIImageOrientationDown = 1,
    UIImageOrientationLeft = 2,
    UIImageOrientationRight = 3,
    UIImageOrientationUpMirrored = 4,
    UIImageOrientationDownMirrored = 5,
    UIImageOrientationLeftMirrored = 6,
    UIImageOrientationRightMirrored = 7,
};

class UIImage : public NSObject {
    OBJC_CLASS(UIImage, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<UIImage>&);

    // Null when the bytes are not an image we read. A JPEG is decoded at the first use of its
    // pixels, other formats at once.
    static Ref<UIImage> imageWithData(Ref<foundation::NSData> data);
    static Ref<UIImage> imageWithDataScale(Ref<foundation::NSData> data, CGFloat scale);
    // A name ending in "@2x" or "@3x" (before the extension) gives that scale. The file is
    // decoded as it is read, now.
    static Ref<UIImage> imageWithContentsOfFile(std::string const& path);
    // "imageNamed:": the main bundle's PNG of that name at the main screen's scale
    // ("name@3x.png"), else at the other scales, the larger first, then the plain file; a name
    // with its own extension is that file alone. Null when none loads.
    static Ref<UIImage> imageNamed(std::string const& name);
    // "imageWithCGImage:scale:orientation:": null for a null picture, a scale that is not
    // positive or an orientation outside 0 to 7.
    static Ref<UIImage> imageWithCGImage(Ref<uikit::CGImage> picture, CGFloat scale, NSInteger orientation);
    // Null unless pixels holds width * height * 4 bytes and scale is positive.
    static Ref<UIImage> imageWithRGBA(int width, int height, TGZPixels pixels, CGFloat scale = 1);
    // The same from pixels held elsewhere, copied.
    static Ref<UIImage> imageWithRGBA(int width, int height, std::span<std::uint8_t const> pixels, CGFloat scale = 1);
    // Null for an empty bitmap or a scale that is not positive.
    static Ref<UIImage> imageWithBitmap(TGZBitmap bitmap, CGFloat scale = 1);
    // "animatedImageWithImages:duration:": null without images or when one is no still image.
    static Ref<UIImage> animatedImageWithImages(Ref<foundation::NSArray> images, foundation::NSTimeInterval duration);

    UIImage() = default;

    // In points, as shown.
    CGSize size() const { return { pixelWidth() / m_scale, pixelHeight() / m_scale }; }
    CGFloat scale() const { return m_scale; }
    UIImageOrientation imageOrientation() const { return m_orientation; }
    // The stored picture; null for an empty image and an animated one.
    Ref<uikit::CGImage> CGImage() const { return m_picture; }
    // An animated image's images, null for a still one; its duration in seconds, 0 for a still one.
    Ref<foundation::NSArray> images() const;
    foundation::NSTimeInterval duration() const { return m_duration; }
    // The image shown at a time of the main loop's clock: itself when still.
    UIImage const& shownAt(double seconds) const;
    // The upright picture's.
    int pixelWidth() const;
    int pixelHeight() const;
    TGZPixels const& pixels() const { return bitmap().pixels; }
    // 0xRRGGBBAA; 0 outside the image.
    std::uint32_t pixelAt(int x, int y) const;

    // "drawInRect:" the upright picture scaled into the rectangle, "drawAtPoint:" at its size,
    // in the current context of the calling thread (ui_graphics_image_context.h); nothing
    // outside one. The drawing module draws them (drawing_module.h).
    void drawInRect(CGRect rect) const;
    void drawAtPoint(CGPoint point) const;
    // The upright pixels, at least width x height of them, for one draw: those of bitmap() once
    // it was asked for, else turned from the picture into `scratch`, not kept (a JPEG not decoded
    // yet may be decoded smaller for this use: CGImage::bitmapCovering).
    TGZBitmap const& bitmapCovering(int width, int height, TGZBitmap& scratch) const;
    // The same before it is turned: the pixels as stored (or bitmap()'s, once it was asked for)
    // and the turn that makes them upright, for a draw that reads them upright where they are.
    struct StoredPixels {
        TGZBitmap const& pixels;
        TGZTransform turn;
    };
    StoredPixels storedCovering(int width, int height, TGZBitmap& scratch) const;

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
    // The upright pixels, a 4-channel bitmap.
    TGZBitmap const& bitmap() const;

private:
    UIImage const& shownNow() const;

    Ref<uikit::CGImage> m_picture;
    std::vector<Ref<UIImage>> m_images;
    foundation::NSTimeInterval m_duration { 0 };
    UIImageOrientation m_orientation { UIImageOrientationUp };
    CGFloat m_scale { 1 };
    // Turned from the picture at the first call of bitmap(); only for an orientation other than up.
    mutable std::once_flag m_turned;
    mutable std::atomic<bool> m_hasUpright { false };
    mutable TGZBitmap m_upright { 0, 0, 4, {} };
};

// The platform's free functions for pngData() and jpegData().
Ref<foundation::NSData> UIImagePNGRepresentation(UIImage* image);
Ref<foundation::NSData> UIImageJPEGRepresentation(UIImage* image, CGFloat quality);

}
