#pragma once

// The legacy asset library (ALAssetsLibrary): its authorization, read from the photo
// library's (limited access counts as authorized), and writes into the saved-photos album,
// which add an asset to the photo library (photo_library_store.h). A write answers the new
// asset's URL, "assets-library://asset/asset.JPG?id=UUID&ext=JPG" (the extension follows the
// stored format: JPG, PNG or GIF), or an error: data that is no picture the image layer reads
// is ALAssetsLibraryWriteInvalidDataError. The completion runs on the main loop.
//
// Threading: the status on the main thread; writes from any thread (the file is written on a
// global queue).

#include "platform/foundation/ns_data.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_error.h"
#include "platform/foundation/ns_url.h"
#include "platform/objc/object.h"
#include "platform/uikit/ui_image.h"

#include <functional>

namespace photos {

enum ALAuthorizationStatus : long {
    ALAuthorizationStatusNotDetermined = 0,
    ALAuthorizationStatusRestricted = 1,
    ALAuthorizationStatusDenied = 2,
    ALAuthorizationStatusAuthorized = 3,
};

inline constexpr char kALAssetsLibraryErrorDomain[] = "ALAssetsLibraryErrorDomain";
enum ALAssetsLibraryError : std::int64_t {
    ALAssetsLibraryWriteFailedError = -3300,
    ALAssetsLibraryWriteInvalidDataError = -3303,
};

class ALAssetsLibrary : public NSObject {
    OBJC_CLASS(ALAssetsLibrary, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<ALAssetsLibrary>&);
    ALAssetsLibrary() = default;

    static long authorizationStatus();

    using WriteCompletion = std::function<void(Ref<foundation::NSURL> assetURL, Ref<foundation::NSError> error)>;
    // "writeImageToSavedPhotosAlbum:metadata:completionBlock:": the image kept as a JPEG.
    void writeImageToSavedPhotosAlbum(Ref<uikit::UIImage> image, Ref<foundation::NSDictionary> metadata, WriteCompletion completion);
    // "writeImageDataToSavedPhotosAlbum:metadata:completionBlock:": the data kept as it is.
    void writeImageDataToSavedPhotosAlbum(Ref<foundation::NSData> data, Ref<foundation::NSDictionary> metadata,
        WriteCompletion completion);
};

}
