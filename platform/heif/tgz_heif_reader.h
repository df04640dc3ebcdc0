#pragma once

// The media module's HEIF decoder as the image layer reaches it by name
// (platform/image/heif_module.h): the calls of heif_decoding.h answered as objects.
//
// Threading: any thread.

#include "platform/foundation/ns_data.h"
#include "platform/objc/object.h"

#include <cstdint>

class TGZHEIFReader : public NSObject {
    OBJC_CLASS(TGZHEIFReader, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<TGZHEIFReader>&);

    // "pictureOfData:maxPixels:": a TGZHEIFPicture with the pixels, the profile and the size
    // (no type), or the NSError of bytes that do not decode.
    static Ref<NSObject> pictureOfData(Ref<foundation::NSData> data, std::uint64_t maxPixels);
    // "factsOfData:": a TGZHEIFPicture with the facts alone; nil for bytes that hold no picture.
    static Ref<NSObject> factsOfData(Ref<foundation::NSData> data);
};
