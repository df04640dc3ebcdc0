/*
 * Reaches the media module's reader class by selector name and sorts each answer by its class: a
 * picture is unwrapped, an NSError passed on, and anything else becomes a fixed failure for decode
 * and nothing for facts.
 */
#include "platform/image/heif_module.h"

#include "platform/foundation/ns_data.h"
#include "platform/foundation/ns_error.h"
#include "platform/image/tgz_heif_picture.h"
#include "platform/objc/named_call.h"

namespace image::heif_module {

namespace {

constexpr char kReader[] = "TGZHEIFReader";

// Each answers a TGZHEIFPicture; the first an NSError when the picture cannot be had, the
// second nil for bytes that hold none.
constexpr objc::NamedClassCall<Ref<NSObject>(Ref<foundation::NSData>, std::uint64_t)> kPictureOfData { kReader,
    "pictureOfData:maxPixels:" };
constexpr objc::NamedClassCall<Ref<NSObject>(Ref<foundation::NSData>)> kFactsOfData { kReader, "factsOfData:" };

Ref<foundation::NSData> dataOf(std::span<std::uint8_t const> bytes)
{
    // The bytes reach the module as an NSData built from them.
    return foundation::NSData::create(foundation::NSData::Bytes(bytes.begin(), bytes.end()));
}

}

foundation::ErrorOr<HEIFPicture> decode(std::span<std::uint8_t const> bytes, std::uint64_t maxPixels)
{
    auto answer = kPictureOfData(dataOf(bytes), maxPixels);
    if (auto picture = objc::ref_cast<TGZHEIFPicture>(answer))
        return picture->takePicture();
    if (auto error = objc::ref_cast<foundation::NSError>(answer))
        return error->error();
    // Any other answer ends here, nil among them.
    return foundation::Error { "TGZHEIFErrorDomain", 1, "HEIF pictures are read by the media module, which is missing" };
}

std::optional<HEIFFacts> facts(std::span<std::uint8_t const> bytes)
{
    // Any answer but a picture gives nothing, whatever its cause.
    if (auto picture = objc::ref_cast<TGZHEIFPicture>(kFactsOfData(dataOf(bytes))))
        return picture->facts();
    return std::nullopt;
}

std::vector<objc::NamedCall> calls() { return { kPictureOfData.call(), kFactsOfData.call() }; }

}
