/*
 * Encodes a CIImage as JPEG data through the JPEG codec, embedding the colour space's ICC profile.
 * The short form passes the image's own colour space and no options to the full form. The full
 * form refuses any other space and reads an optional quality from the options.
 */
#include "platform/coreimage/ci_context.h"

#include "platform/foundation/ns_number.h"
#include "platform/image/jpeg_codec.h"
#include "platform/objc/class_builder.h"

#include <algorithm>
#include <cmath>

namespace coreimage {

OBJC_DEFINE_CLASS(CIContext)

void CIContext::defineMethods(objc::ClassBuilder<CIContext>& b)
{
    b.classMethod("context", &CIContext::context);
    b.method("JPEGRepresentationOfImage:colorSpace:options:", &CIContext::JPEGRepresentationOfImageColorSpaceOptions);
}

Ref<CIContext> CIContext::context() { return objc::make<CIContext>(); }

Ref<foundation::NSData> CIContext::JPEGRepresentationOfImageColorSpaceOptions(Ref<CIImage> image, Ref<CGColorSpace> colorSpace,
    Ref<foundation::NSDictionary> options) const
{
    // Equality is by profile bytes, so an sRGB target matches only an image without a profile.
    if (!image || !colorSpace || !colorSpace->isEqual(image->colorSpace().get()))
        return nullptr;
    double quality = kDefaultJPEGQuality;
    // A quality that is not a number is ignored and the default is kept; a number outside 0 to 1
    // is clamped.
    if (auto asked = options ? objc::ref_cast<foundation::NSNumber>(options->objectForKey(kCGImageDestinationLossyCompressionQuality)) : nullptr)
        quality = std::clamp(asked->doubleValue(), 0.0, 1.0);
    // Maps 0 to 1 onto the codec's 1 to 100: 0.9 gives 90, and 0 rounds to 0 and is raised to 1.
    int const jpegQuality = std::clamp(static_cast<int>(std::lround(quality * 100)), 1, 100);
    auto encoded = TGZEncodeJPEG(image->bitmap(), jpegQuality, colorSpace->iccProfile());
    if (!encoded)
        return nullptr;
    return foundation::NSData::create(std::move(*encoded));
}

Ref<foundation::NSData> CIContext::JPEGRepresentationOfImage(Ref<CIImage> image) const
{
    if (!image)
        return nullptr;
    auto const own = image->colorSpace();
    return JPEGRepresentationOfImageColorSpaceOptions(std::move(image), own, nullptr);
}

}
