/*
 * Decodes a file's bytes once into a bitmap and a colour space, keeping the file's ICC profile or
 * falling back to sRGB when it has none; extent and the context read these stored results.
 */
#include "platform/coreimage/ci_image.h"

#include "platform/image/image_decoder.h"
#include "platform/objc/class_builder.h"

namespace coreimage {

OBJC_DEFINE_CLASS(CIImage)

void CIImage::defineMethods(objc::ClassBuilder<CIImage>& b)
{
    b.classMethod("imageWithData:", &CIImage::imageWithData);
    b.method("extent", &CIImage::extent);
    b.method("colorSpace", &CIImage::colorSpace);
}

Ref<CIImage> CIImage::imageWithData(Ref<foundation::NSData> data)
{
    if (!data)
        return nullptr;
    auto decoded = image::decodeWithColourProfile(data->bytes());
    if (!decoded)
        return nullptr;
    auto made = objc::make<CIImage>();
    made->m_bitmap = std::move(decoded->bitmap);
    // An empty profile maps to sRGB here, so withICCData never gets an empty profile and never
    // returns null.
    made->m_colorSpace = decoded->iccProfile.empty() ? CGColorSpace::sRGB() : CGColorSpace::withICCData(std::move(decoded->iccProfile));
    return made;
}

CGRect CIImage::extent() const
{
    return { { 0, 0 }, { static_cast<CGFloat>(m_bitmap.width), static_cast<CGFloat>(m_bitmap.height) } };
}

}
