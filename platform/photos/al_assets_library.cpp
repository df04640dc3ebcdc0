/*
 * Provides the legacy asset-library write calls on top of the photo library store. Both write
 * methods turn their input into bytes, a UIImage by JPEG encoding at kStoredImageQuality. write
 * then stores them on the global queue and posts the completion back to the main loop. Only JPEG,
 * PNG or GIF content is stored; other content gives an invalid-data error.
 */
#include "platform/photos/al_assets_library.h"

#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/queue.h"
#include "platform/image/image_decoder.h"
#include "platform/objc/block.h"
#include "platform/objc/class_builder.h"
#include "platform/photos/ph_photo_library.h"
#include "platform/photos/photo_library_store.h"

namespace photos {

OBJC_DEFINE_CLASS(ALAssetsLibrary)

namespace {

// The stored file's extension as the legacy URL names it.
std::optional<std::string> legacyExtension(std::vector<std::uint8_t> const& bytes)
{
    // The format is detected from the bytes' content, not from any name, and gives the upper-case
    // extension used both in the stored file and in the URL.
    switch (image::formatOf(bytes)) {
    case image::Format::jpeg:
        return "JPG";
    case image::Format::png:
        return "PNG";
    case image::Format::gif:
        return "GIF";
    default:
        return std::nullopt;
    }
}

void write(std::vector<std::uint8_t> bytes, ALAssetsLibrary::WriteCompletion completion)
{
    dispatch::globalQueue().async([bytes = std::move(bytes), completion = std::move(completion)]() mutable {
        Ref<foundation::NSURL> url;
        Ref<foundation::NSError> error;
        auto const extension = legacyExtension(bytes);
        if (!extension) {
            error = foundation::NSError::create(
                { kALAssetsLibraryErrorDomain, ALAssetsLibraryWriteInvalidDataError, "the data is no picture" });
        } else {
            auto added = PhotoLibraryStore::shared().add(
                { { .localIdentifier = newLocalIdentifier(), .bytes = std::move(bytes), .extension = "." + *extension } });
            if (added) {
                auto const& id = added->front()->localIdentifier();
                url = foundation::NSURL::URLWithString(
                    "assets-library://asset/asset." + *extension + "?id=" + id.substr(0, id.find('/')) + "&ext=" + *extension);
            } else {
                error = foundation::NSError::create({ kALAssetsLibraryErrorDomain, ALAssetsLibraryWriteFailedError,
                    added.error().message });
            }
        }
        // The completion always runs on the main loop, on success and on error; one of url and
        // error is set and the other stays null. A null completion is skipped.
        dispatch::MainLoop::main().post([completion = std::move(completion), url, error] {
            if (completion)
                completion(url, error);
        });
    });
}

}

void ALAssetsLibrary::defineMethods(objc::ClassBuilder<ALAssetsLibrary>& b)
{
    b.classMethod("authorizationStatus", &ALAssetsLibrary::authorizationStatus);
    b.method("writeImageToSavedPhotosAlbum:metadata:completionBlock:", &ALAssetsLibrary::writeImageToSavedPhotosAlbum);
    b.method("writeImageDataToSavedPhotosAlbum:metadata:completionBlock:", &ALAssetsLibrary::writeImageDataToSavedPhotosAlbum);
}

long ALAssetsLibrary::authorizationStatus()
{
    // The plain status: limited access is authorized.
    return PHPhotoLibrary::authorizationStatus();
}

void ALAssetsLibrary::writeImageToSavedPhotosAlbum(Ref<uikit::UIImage> image, Ref<foundation::NSDictionary>, WriteCompletion completion)
{
    // A null image or a failed JPEG encoding passes empty bytes on to write.
    auto jpeg = image ? image->jpegData(kStoredImageQuality) : nullptr;
    write(jpeg ? jpeg->bytes() : std::vector<std::uint8_t> {}, std::move(completion));
}

void ALAssetsLibrary::writeImageDataToSavedPhotosAlbum(Ref<foundation::NSData> data, Ref<foundation::NSDictionary>,
    WriteCompletion completion)
{
    write(data ? data->bytes() : std::vector<std::uint8_t> {}, std::move(completion));
}

}
