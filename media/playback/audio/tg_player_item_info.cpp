/*
 * Builds the now-playing dictionary for one source. create copies the title, epname, singer and
 * cover texts out of the options, and texts turns the present ones into title, album title and
 * artist entries. getNowPlayingInfo adds the artwork. For a web cover it queues the completion in
 * m_waiting and asks the image loader; both loader answers go through completeWaiting, which pops
 * the oldest completion. A local cover is resolved and read synchronously.
 */
#include "media/playback/audio/tg_player_item_info.h"

#include "platform/foundation/ns_data.h"
#include "platform/foundation/ns_string.h"
#include "platform/mediaplayer/mp_media_item_artwork.h"
#include "platform/mediaplayer/mp_now_playing_info_center.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_image.h"
#include "runtime/net/web_image_load.h"
#include "runtime/paths/qn_url_encode.h"

OBJC_DEFINE_CLASS(TGPlayerItemInfo)

using namespace mediaplayer;

namespace {

// An answer that is already a UIImage is used as it is and NSData is decoded; anything else, null
// included, gives no image.
Ref<uikit::UIImage> decodedImage(Ref<NSObject> const& answer)
{
    if (auto image = objc::ref_cast<uikit::UIImage>(answer))
        return image;
    auto data = objc::ref_cast<foundation::NSData>(answer);
    return data ? uikit::UIImage::imageWithData(data) : nullptr;
}

void addArtwork(foundation::NSMutableDictionary& info, Ref<uikit::UIImage> image)
{
    // A missing image leaves the dictionary with only its texts, so a cover that failed still
    // completes.
    if (image)
        info.setObject(objc::make<MPMediaItemArtwork>(std::move(image)).get(), MPMediaItemPropertyArtwork);
}

}

void TGPlayerItemInfo::defineMethods(objc::ClassBuilder<TGPlayerItemInfo>& b)
{
    b.conformsTo(H5CoreImageLoaderDelegateProtocol());
    b.method("imageLoaded:imagePath:type:userInfo:", &TGPlayerItemInfo::imageLoaded);
    b.method("imageloadError:userInfo:", &TGPlayerItemInfo::imageloadError);
}

Ref<TGPlayerItemInfo> TGPlayerItemInfo::create(runtime::ScriptOptions const& options, ScriptPathResolver resolveScriptPath)
{
    auto info = objc::make<TGPlayerItemInfo>();
    info->m_title = options.text("title");
    info->m_epname = options.text("epname");
    info->m_singer = options.text("singer");
    info->m_coverImgUrl = options.text("coverImgUrl");
    info->m_resolveScriptPath = std::move(resolveScriptPath);
    return info;
}

Ref<foundation::NSMutableDictionary> TGPlayerItemInfo::texts() const
{
    auto info = foundation::NSMutableDictionary::create();
    auto put = [&](std::optional<std::string> const& text, char const* key) {
        if (text)
            info->setObject(foundation::NSString::create(*text).get(), key);
    };
    put(m_title, MPMediaItemPropertyTitle);
    put(m_epname, MPMediaItemPropertyAlbumTitle);
    put(m_singer, MPMediaItemPropertyArtist);
    return info;
}

void TGPlayerItemInfo::getNowPlayingInfo(Completion completion)
{
    if (!m_coverImgUrl) {
        completion(texts());
        return;
    }
    // Any cover that starts with "http" counts as a web address, and it is percent-encoded before
    // it is loaded.
    if (m_coverImgUrl->starts_with("http")) {
        m_waiting.push_back(std::move(completion));
        // The completion is queued before the load starts, so an answer that arrives during the
        // call still finds it. When the loader refuses, the oldest waiting completion is run
        // without artwork.
        if (!runtime::net::loadWebImage(qn_URLEncode(*m_coverImgUrl), std::nullopt, Ref<NSObject>(this), nullptr))
            completeWaiting(nullptr);
        return;
    }
    auto info = texts();
    // With no resolver, or with a path that maps to nothing, only the texts are given.
    if (auto path = m_resolveScriptPath ? m_resolveScriptPath(*m_coverImgUrl) : std::nullopt)
        addArtwork(*info, uikit::UIImage::imageWithContentsOfFile(path->string()));
    completion(info);
}

void TGPlayerItemInfo::completeWaiting(Ref<NSObject> image)
{
    // An answer that finds no waiting completion is dropped.
    if (m_waiting.empty())
        return;
    auto completion = std::move(m_waiting.front());
    m_waiting.pop_front();
    auto info = texts();
    addArtwork(*info, decodedImage(image));
    completion(info);
}

void TGPlayerItemInfo::imageLoaded(Ref<NSObject> image, std::string const&, long, Ref<foundation::NSDictionary>)
{
    // Holding this reference keeps the object alive through the completion it runs, even if that
    // completion drops every other reference.
    Ref<TGPlayerItemInfo> keep(this);
    completeWaiting(std::move(image));
}

void TGPlayerItemInfo::imageloadError(Ref<foundation::NSError>, Ref<foundation::NSDictionary>)
{
    Ref<TGPlayerItemInfo> keep(this);
    completeWaiting(nullptr);
}
