#pragma once

// A picture's pixels as they are stored: straight RGBA, 8 bits each, rows top to bottom, with
// no orientation of their own (the UIImage that shows them has it). One made from a JPEG's bytes
// keeps the bytes and decodes them when its pixels are first asked for, once; until then a
// redraw to a smaller size may have them decoded smaller instead. Immutable to its users; safe
// to share between threads.

#include "platform/foundation/ns_data.h"
#include "platform/image/jpeg_codec.h"
#include "platform/image/tgz_bitmap.h"
#include "platform/objc/object.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace uikit {

class CGImage : public NSObject {
    OBJC_CLASS(CGImage, NSObject)
public:
    // Null for an empty bitmap; three channels gain an opaque alpha.
    static Ref<CGImage> imageWithBitmap(TGZBitmap bitmap);
    // The bytes of a JPEG and the header read from them; null for more than maxPixels pixels. A
    // body that turns out undecodable reads as transparent pixels of the header's size.
    static Ref<CGImage> imageWithJPEG(Ref<foundation::NSData> data, TGZJPEGHeader const& header, std::uint64_t maxPixels);

    CGImage() = default;

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Decoded at the first call.
    TGZBitmap const& bitmap() const;
    // Pixels covering at least width x height of the picture: the decoded ones, or for a JPEG
    // not yet decoded a decode at the smallest of the decoder's own scales that covers them,
    // left in `scratch` and not kept.
    TGZBitmap const& bitmapCovering(int width, int height, TGZBitmap& scratch) const;

    // The test face: how many times held JPEG bytes have been decoded in this process.
    static std::uint64_t decodesSoFar();

private:
    void decodeInto(TGZBitmap& bitmap, int minWidth, int minHeight) const;

    int m_width { 0 };
    int m_height { 0 };
    // The JPEG until it is decoded.
    Ref<foundation::NSData> m_jpeg;
    mutable std::once_flag m_decoded;
    mutable std::atomic<bool> m_hasBitmap { false };
    mutable TGZBitmap m_bitmap { 0, 0, 4, {} };
};

}
