#pragma once

// Requests to add assets, made inside a change block of the photo library
// (ph_photo_library.h): from an image file, a video file or an image in memory (kept as a
// JPEG). Outside a change block they make nothing (nil). A file the image layer (for an
// image) or FFmpeg (for a video) does not read as that kind fails the whole change with
// PHPhotosErrorInvalidResource; the new asset's file is copied into the run's library folder.
//
// Threading: the thread running the change block.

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

private:
    static Ref<PHAssetChangeRequest> made(NewAsset asset);

    Ref<PHObjectPlaceholder> m_placeholder;
};

}
