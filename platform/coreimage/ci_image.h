#pragma once

// A picture the image-processing context renders: made from a file's bytes in any format the
// image layer reads, upright, with the colour space its file names (its ICC profile; sRGB
// without one). The bytes are decoded when the image is made. Immutable; safe to share between
// threads.

#include "platform/coreimage/cg_color_space.h"
#include "platform/foundation/ns_data.h"
#include "platform/image/tgz_bitmap.h"
#include "platform/objc/geometry.h"
#include "platform/objc/object.h"

namespace coreimage {

class CIImage : public NSObject {
    OBJC_CLASS(CIImage, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<CIImage>&);

    // "imageWithData:": nil for bytes that hold no picture the image layer reads, or one past
    // its pixel cap.
    static Ref<CIImage> imageWithData(Ref<foundation::NSData> data);

    CIImage() = default;

    // "extent": the picture's rectangle in pixels, at the origin.
    CGRect extent() const;
    // "colorSpace".
    Ref<CGColorSpace> colorSpace() const { return m_colorSpace; }

    // RGB, or straight RGBA where the picture has alpha.
    TGZBitmap const& bitmap() const { return m_bitmap; }

private:
    TGZBitmap m_bitmap;
    Ref<CGColorSpace> m_colorSpace;
};

}
