/*
 * Binds two class methods to their selectors and turns heif_decoding's results into objects: a
 * decoded picture or readable facts become a TGZHEIFPicture, a failed decode becomes an NSError.
 */
#include "platform/heif/tgz_heif_reader.h"

#include "platform/foundation/ns_error.h"
#include "platform/heif/heif_decoding.h"
#include "platform/image/tgz_heif_picture.h"
#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(TGZHEIFReader)

void TGZHEIFReader::defineMethods(objc::ClassBuilder<TGZHEIFReader>& b)
{
    b.classMethod("pictureOfData:maxPixels:", &TGZHEIFReader::pictureOfData);
    b.classMethod("factsOfData:", &TGZHEIFReader::factsOfData);
}

Ref<NSObject> TGZHEIFReader::pictureOfData(Ref<foundation::NSData> data, std::uint64_t maxPixels)
{
    // A nil data object gets the same domain and code as heif_decoding's own errors.
    if (!data)
        return foundation::NSError::create({ "TGZHEIFErrorDomain", 1, "no data" });
    auto picture = heif::decodePicture(data->bytes(), maxPixels);
    if (!picture)
        return foundation::NSError::create(picture.error());
    // The width and height come from the decoded bitmap, which decodePicture has already matched
    // to the size the file gives.
    image::heif_module::HEIFFacts const size { picture->bitmap.width, picture->bitmap.height, {} };
    return TGZHEIFPicture::create(size, std::move(*picture));
}

Ref<NSObject> TGZHEIFReader::factsOfData(Ref<foundation::NSData> data)
{
    auto const facts = data ? heif::readFacts(data->bytes()) : std::nullopt;
    if (!facts)
        return nullptr;
    return TGZHEIFPicture::create(*facts);
}
