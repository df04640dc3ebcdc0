#pragma once

// The now-playing metadata of one source of a player: title, album title ("epname"), artist
// ("singer") and cover ("coverImgUrl", a web address or a script path), each present only when
// the options or styles it was made from hold it.
//
// getNowPlayingInfo: builds the centre's dictionary. A web cover is fetched by the engine's
// image loader, which answers this object (held weakly: a source that changed meanwhile drops
// its answer); the completion then runs on a later turn, with the artwork when the image
// decoded. A local cover is resolved against the calling page and read at once.
//
// Threading: main thread only. Lifetime: owned by its TGPlayerContext, one per source.

#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_error.h"
#include "platform/foundation/value.h"
#include "platform/objc/object.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>

class TGAudio;

class TGPlayerItemInfo : public NSObject {
    OBJC_CLASS(TGPlayerItemInfo, NSObject)
public:
    using Completion = std::function<void(Ref<foundation::NSMutableDictionary>)>;

    static void defineMethods(objc::ClassBuilder<TGPlayerItemInfo>&);
    static Ref<TGPlayerItemInfo> create(foundation::Value const& options, TGAudio* delegate);

    TGPlayerItemInfo() = default;

    std::optional<std::string> const& title() const { return m_title; }
    std::optional<std::string> const& epname() const { return m_epname; }
    std::optional<std::string> const& singer() const { return m_singer; }
    std::optional<std::string> const& coverImgUrl() const { return m_coverImgUrl; }

    void getNowPlayingInfo(Completion completion);

    // From the engine's image loader.
    void imageLoaded(Ref<NSObject> image, std::string const& path, long type, Ref<foundation::NSDictionary> userInfo);
    void imageloadError(Ref<foundation::NSError> error, Ref<foundation::NSDictionary> userInfo);

private:
    Ref<foundation::NSMutableDictionary> texts() const;
    void completeWaiting(Ref<NSObject> image);

    std::optional<std::string> m_title;
    std::optional<std::string> m_epname;
    std::optional<std::string> m_singer;
    std::optional<std::string> m_coverImgUrl;
    Weak<TGAudio> m_delegate;
    // Completions waiting for a web cover, in the order asked.
    std::deque<Completion> m_waiting;
};
