#pragma once

// What the HEIF decoder of the media module hands back across the module's edge
// (heif_module.h): the facts of a file's primary picture and, when it was decoded, its pixels
// and colour profile. Made by the decoder and taken once by the front that called it.

#include "platform/image/heif_module.h"
#include "platform/objc/object.h"

class TGZHEIFPicture : public NSObject {
    OBJC_CLASS(TGZHEIFPicture, NSObject)
public:
    static Ref<TGZHEIFPicture> create(image::heif_module::HEIFFacts facts, image::heif_module::HEIFPicture picture = {});

    TGZHEIFPicture() = default;

    image::heif_module::HEIFFacts const& facts() const { return m_facts; }
    // Moves the pixels and the profile out.
    image::heif_module::HEIFPicture takePicture() { return std::move(m_picture); }

private:
    image::heif_module::HEIFFacts m_facts;
    image::heif_module::HEIFPicture m_picture;
};
