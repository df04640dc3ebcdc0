#pragma once

// Requests to add assets, made inside a change block of the photo library
// (ph_photo_library.h): from an image file, a video file or an image in memory (kept as a
// JPEG), or an empty creation request (PHAssetCreationRequest) given its photo or video bytes
// as a resource, and maybe its creation date. Outside a change block they make nothing (nil);
// a creation request left without a resource fails the change. A file the image layer (for an
// image) or FFmpeg (for a video) does not read as that kind fails the whole change with
// PHPhotosErrorInvalidResource; the new asset's file is copied into the run's library folder.
//
// Threading: the thread running the change block.

#include "platform/foundation/ns_data.h"
#include "platform/foundation/ns_date.h"
#include "platform/foundation/ns_url.h"
#include "platform/objc/object.h"
#include "platform/photos/photo_library_store.h"
#include "platform/uikit/ui_image.h"

#include <functional>
#include <vector>

namespace photos {

// The asset a request will make, known before the change is applied.
class PHObjectPlaceholder : public NSObject {
    OBJC_CLASS(PHObjectPlaceholder, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<PHObjectPlaceholder>&);
    PHObjectPlaceholder() = default;

    std::string const& localIdentifier() const { return m_localIdentifier; }

private:
    friend class PHAssetChangeRequest;
    std::string m_localIdentifier;
};

class PHAssetChangeRequest : public NSObject {
    OBJC_CLASS(PHAssetChangeRequest, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<PHAssetChangeRequest>&);
    PHAssetChangeRequest() = default;

    // "creationRequestForAssetFromImageAtFileURL:".
    static Ref<PHAssetChangeRequest> creationRequestForAssetFromImageAtFileURL(Ref<foundation::NSURL> url);
    // "creationRequestForAssetFromVideoAtFileURL:".
    static Ref<PHAssetChangeRequest> creationRequestForAssetFromVideoAtFileURL(Ref<foundation::NSURL> url);
    // "creationRequestForAssetFromImage:".
    static Ref<PHAssetChangeRequest> creationRequestForAssetFromImage(Ref<uikit::UIImage> image);

    Ref<PHObjectPlaceholder> placeholderForCreatedAsset() const { return m_placeholder; }
    // "setCreationDate:" (seconds since 1970 through the date); unset: when it is added.
    void setCreationDate(Ref<foundation::NSDate> date);

    // The library's side: collects the requests its change block makes on this thread.
    class Collection {
    public:
        Collection();
        ~Collection();
        Collection(Collection const&) = delete;
        Collection& operator=(Collection const&) = delete;
        std::vector<NewAsset> take() { return std::move(m_assets); }

    private:
        friend class PHAssetChangeRequest;
        Collection* m_outer;
        std::vector<NewAsset> m_assets;
    };

protected:
    static Ref<PHAssetChangeRequest> made(NewAsset asset, Ref<PHAssetChangeRequest> request = nullptr);
    // The asset this request adds, while the change block that made it runs; null after.
    NewAsset* pending() const;

private:
    Ref<PHObjectPlaceholder> m_placeholder;
};

enum PHAssetResourceType : long {
    PHAssetResourceTypePhoto = 1,
    PHAssetResourceTypeVideo = 2,
};

// How a resource is added: shouldMoveFile moves a file resource instead of copying it (bytes
// are written either way).
class PHAssetResourceCreationOptions : public NSObject {
    OBJC_CLASS(PHAssetResourceCreationOptions, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<PHAssetResourceCreationOptions>&);
    PHAssetResourceCreationOptions() = default;

    bool shouldMoveFile() const { return m_shouldMoveFile; }
    void setShouldMoveFile(bool move) { m_shouldMoveFile = move; }

private:
    bool m_shouldMoveFile { false };
};

class PHAssetCreationRequest : public PHAssetChangeRequest {
    OBJC_CLASS(PHAssetCreationRequest, PHAssetChangeRequest)
public:
    static void defineMethods(objc::ClassBuilder<PHAssetCreationRequest>&);
    PHAssetCreationRequest() = default;

    // "creationRequestForAsset".
    static Ref<PHAssetCreationRequest> creationRequestForAsset();
    // "addResourceWithType:data:options:": the asset's picture (stored under its format's
    // extension) or video (".MP4"); null data adds nothing. The last resource counts.
    void addResourceWithTypeDataOptions(long type, Ref<foundation::NSData> data, Ref<PHAssetResourceCreationOptions> options);
};

}
