/*
 * Lets a photo-library change block queue new assets. A Collection made on the block's thread
 * becomes that thread's current collection, and it restores the previous one when destroyed, so
 * nested collections stack. Each factory builds a NewAsset. made gives it a fresh local identifier
 * shared with the request's placeholder and appends it to the current collection; with no
 * collection the factories answer nil. Later calls on a request find their asset again by that
 * identifier.
 */
#include "platform/photos/ph_asset_change_request.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/block.h"
#include "platform/objc/class_builder.h"

#include <algorithm>
#include <span>
#include <string_view>

namespace photos {

OBJC_DEFINE_CLASS(PHObjectPlaceholder)
OBJC_DEFINE_CLASS(PHAssetChangeRequest)
OBJC_DEFINE_CLASS(PHAssetResourceCreationOptions)
OBJC_DEFINE_CLASS(PHAssetCreationRequest)

namespace {

// The innermost live Collection on this thread; null outside any change block.
thread_local PHAssetChangeRequest::Collection* t_collection = nullptr;

std::optional<std::filesystem::path> filePathOf(foundation::NSURL const* url)
{
    // Only a file URL with a non-empty path is accepted; a nil URL or any other scheme gives a nil
    // request.
    if (!url || url->scheme() != "file" || url->path().empty())
        return std::nullopt;
    return std::filesystem::path(url->path());
}

// A picture's file extension by its first bytes; a JPEG's when it is none known.
std::string pictureExtension(std::span<std::uint8_t const> bytes)
{
    auto starts = [&](std::string_view magic) {
        return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin(), [](char a, std::uint8_t b) { return std::uint8_t(a) == b; });
    };
    if (starts("\x89PNG"))
        return ".PNG";
    if (starts("GIF8"))
        return ".GIF";
    return ".JPG";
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
    b.method("setCreationDate:", &PHAssetChangeRequest::setCreationDate);
}

void PHAssetResourceCreationOptions::defineMethods(objc::ClassBuilder<PHAssetResourceCreationOptions>& b)
{
    b.property("shouldMoveFile", &PHAssetResourceCreationOptions::shouldMoveFile, &PHAssetResourceCreationOptions::setShouldMoveFile);
}

void PHAssetCreationRequest::defineMethods(objc::ClassBuilder<PHAssetCreationRequest>& b)
{
    b.classMethod("creationRequestForAsset", &PHAssetCreationRequest::creationRequestForAsset);
    b.method("addResourceWithType:data:options:", &PHAssetCreationRequest::addResourceWithTypeDataOptions);
}

// Pushes itself as the thread's current collection; the destructor pops it, so collections must
// end in reverse order of creation. Copying is deleted so the thread-local pointer never names a
// copy.
PHAssetChangeRequest::Collection::Collection() : m_outer(t_collection) { t_collection = this; }

PHAssetChangeRequest::Collection::~Collection() { t_collection = m_outer; }

Ref<PHAssetChangeRequest> PHAssetChangeRequest::made(NewAsset asset, Ref<PHAssetChangeRequest> request)
{
    if (!t_collection)
        return nullptr;
    // A subclass passes its own object, as creationRequestForAsset does, so the request keeps its
    // class.
    if (!request)
        request = objc::make<PHAssetChangeRequest>();
    request->m_placeholder = objc::make<PHObjectPlaceholder>();
    request->m_placeholder->m_localIdentifier = newLocalIdentifier();
    // The same identifier goes to both the placeholder and the queued asset, which is how pending
    // finds the asset again.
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
    // The image is kept as a JPEG at kStoredImageQuality; a nil image or a failed encoding gives a
    // nil request.
    auto jpeg = image ? image->jpegData(kStoredImageQuality) : nullptr;
    if (!jpeg)
        return nullptr;
    return made({ .expected = PHAssetMediaTypeImage, .bytes = jpeg->bytes(), .extension = ".JPG" });
}

NewAsset* PHAssetChangeRequest::pending() const
{
    if (!t_collection || !m_placeholder)
        return nullptr;
    auto& assets = t_collection->m_assets;
    // Searches only this thread's current collection, linearly by identifier.
    auto found = std::find_if(assets.begin(), assets.end(), [&](auto const& a) { return a.localIdentifier == m_placeholder->localIdentifier(); });
    return found == assets.end() ? nullptr : &*found;
}

void PHAssetChangeRequest::setCreationDate(Ref<foundation::NSDate> date)
{
    // A nil date, or a request whose asset is no longer pending, is ignored.
    if (auto* asset = pending(); asset && date)
        asset->created = date->timeIntervalSince1970();
}

Ref<PHAssetCreationRequest> PHAssetCreationRequest::creationRequestForAsset()
{
    auto request = objc::make<PHAssetCreationRequest>();
    // Nothing to store until a resource is added.
    if (!made({ .expected = PHAssetMediaTypeImage }, request))
        return nullptr;
    return request;
}

void PHAssetCreationRequest::addResourceWithTypeDataOptions(long type, Ref<foundation::NSData> data, Ref<PHAssetResourceCreationOptions>)
{
    auto* asset = pending();
    // Unknown resource types, nil data and requests that are not pending are ignored; each
    // accepted call replaces the bytes, so the last one counts.
    if (!asset || !data || (type != PHAssetResourceTypePhoto && type != PHAssetResourceTypeVideo))
        return;
    bool const video = type == PHAssetResourceTypeVideo;
    asset->expected = video ? PHAssetMediaTypeVideo : PHAssetMediaTypeImage;
    asset->bytes.assign(data->bytes().begin(), data->bytes().end());
    // A video always gets ".MP4"; a picture gets ".PNG" or ".GIF" by its signature, else ".JPG".
    asset->extension = video ? ".MP4" : pictureExtension(asset->bytes);
}

}
