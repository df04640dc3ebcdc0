#include "platform/photos/ph_asset_change_request.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/block.h"
#include "platform/objc/class_builder.h"

namespace photos {

OBJC_DEFINE_CLASS(PHObjectPlaceholder)
OBJC_DEFINE_CLASS(PHAssetChangeRequest)

namespace {

thread_local PHAssetChangeRequest::Collection* t_collection = nullptr;

std::optional<std::filesystem::path> filePathOf(foundation::NSURL const* url)
{
    if (!url || url->scheme() != "file" || url->path().empty())
        return std::nullopt;
    return std::filesystem::path(url->path());
}

}

void PHObjectPlaceholder::defineMethods(objc::ClassBuilder<PHObjectPlaceholder>& b)
{
    b.method("localIdentifier", &PHObjectPlaceholder::localIdentifier);
}

void PHAssetChangeRequest::defineMethods(objc::ClassBuilder<PHAssetChangeRequest>& b)
{
    b.classMethod("creationRequestForAssetFromImageAtFileURL:", &PHAssetChangeRequest::creationRequestForAssetFromImageAtFileURL);
    b.classMethod("creationRequestForAssetFromVideoAtFileURL:", &PHAssetChangeRequest::creationRequestForAssetFromVideoAtFileURL);
    b.classMethod("creationRequestForAssetFromImage:", &PHAssetChangeRequest::creationRequestForAssetFromImage);
    b.method("placeholderForCreatedAsset", &PHAssetChangeRequest::placeholderForCreatedAsset);
}

PHAssetChangeRequest::Collection::Collection() : m_outer(t_collection) { t_collection = this; }

PHAssetChangeRequest::Collection::~Collection() { t_collection = m_outer; }

Ref<PHAssetChangeRequest> PHAssetChangeRequest::made(NewAsset asset)
{
    if (!t_collection)
        return nullptr;
    auto request = objc::make<PHAssetChangeRequest>();
    request->m_placeholder = objc::make<PHObjectPlaceholder>();
    request->m_placeholder->m_localIdentifier = newLocalIdentifier();
    asset.localIdentifier = request->m_placeholder->m_localIdentifier;
    t_collection->m_assets.push_back(std::move(asset));
    return request;
}

Ref<PHAssetChangeRequest> PHAssetChangeRequest::creationRequestForAssetFromImageAtFileURL(Ref<foundation::NSURL> url)
{
    auto path = filePathOf(url.get());
    return path ? made({ .expected = PHAssetMediaTypeImage, .source = *path }) : nullptr;
}

Ref<PHAssetChangeRequest> PHAssetChangeRequest::creationRequestForAssetFromVideoAtFileURL(Ref<foundation::NSURL> url)
{
    auto path = filePathOf(url.get());
    return path ? made({ .expected = PHAssetMediaTypeVideo, .source = *path }) : nullptr;
}

Ref<PHAssetChangeRequest> PHAssetChangeRequest::creationRequestForAssetFromImage(Ref<uikit::UIImage> image)
{
    auto jpeg = image ? image->jpegData(kStoredImageQuality) : nullptr;
    if (!jpeg)
        return nullptr;
    return made({ .expected = PHAssetMediaTypeImage, .bytes = jpeg->bytes(), .extension = ".JPG" });
}

}
