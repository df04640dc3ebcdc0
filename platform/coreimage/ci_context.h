#pragma once

// The image-processing context: renders pictures (CIImage) into files. Colours are not
// managed: a picture is written in its own colour space, tagged with that space's ICC profile,
// and a render into another colour space is refused rather than written with colours that would
// be wrong for it.
//
// Threading: any thread; a context keeps no state between renders.

#include "platform/coreimage/cg_color_space.h"
#include "platform/coreimage/ci_image.h"
#include "platform/foundation/ns_data.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/objc/object.h"

namespace coreimage {

// The options key of the JPEG's quality, a number from 0 to 1.
inline constexpr char kCGImageDestinationLossyCompressionQuality[] = "kCGImageDestinationLossyCompressionQuality";
// The quality of a JPEG whose options do not name one.
inline constexpr double kDefaultJPEGQuality = 0.9;

class CIContext : public NSObject {
    OBJC_CLASS(CIContext, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<CIContext>&);

    // "context".
    static Ref<CIContext> context();

    CIContext() = default;

    // "JPEGRepresentationOfImage:colorSpace:options:": the picture as a JPEG in the colour space,
    // with the space's ICC profile (none for sRGB); nil without an image or a colour space, for
    // a colour space other than the image's own, or when it cannot be encoded.
    Ref<foundation::NSData> JPEGRepresentationOfImageColorSpaceOptions(Ref<CIImage> image, Ref<CGColorSpace> colorSpace,
        Ref<foundation::NSDictionary> options) const;
    // The same in the image's own colour space with no options: the gallery's HEIC step, in one
    // call with CIImage::imageWithData.
    Ref<foundation::NSData> JPEGRepresentationOfImage(Ref<CIImage> image) const;
};

}
