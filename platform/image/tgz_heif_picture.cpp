/*
 * Wraps the decoder's facts and optional picture in a newly made object, moving both in so the
 * caller's copies are left empty.
 */
#include "platform/image/tgz_heif_picture.h"

#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(TGZHEIFPicture)

Ref<TGZHEIFPicture> TGZHEIFPicture::create(image::heif_module::HEIFFacts facts, image::heif_module::HEIFPicture picture)
{
    auto made = objc::make<TGZHEIFPicture>();
    made->m_facts = std::move(facts);
    made->m_picture = std::move(picture);
    return made;
}
