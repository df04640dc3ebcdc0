#pragma once

// The now-playing metadata of one source of a player: title, album title ("epname"), artist
// ("singer") and cover ("coverImgUrl", a web address or a script path), each present only when
// the options or styles it was made from hold it.
//
// getNowPlayingInfo: builds the centre's dictionary. A web cover is fetched by the engine's
// image loader, which answers this object (held weakly: a source that changed meanwhile drops
// its answer); the completion then runs on a later turn, with the artwork when the image
// decoded. A local cover is resolved with the resolver it was made with (the plugin's, against
// the calling page) and read at once.
//
// Threading: main thread only. Lifetime: owned by its TGPlayerContext, one per source.

#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_error.h"
#include "platform/foundation/value.h"
#include "platform/objc/object.h"
#include "runtime/plugin/call_arguments.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class TGPlayerItemInfo : public NSObject {
    OBJC_CLASS(TGPlayerItemInfo, NSObject)
public:
    using Completion = std::function<void(Ref<foundation::NSMutableDictionary>)>;
    // A script path to its file; none when it maps nothing.
    using ScriptPathResolver = std::function<std::optional<std::filesystem::path>(std::string const&)>;

    static void defineMethods(objc::ClassBuilder<TGPlayerItemInfo>&);
    static Ref<TGPlayerItemInfo> create(runtime::ScriptOptions const& options, ScriptPathResolver resolveScriptPath);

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
    ScriptPathResolver m_resolveScriptPath;
    // Completions waiting for a web cover, in the order asked.
    std::deque<Completion> m_waiting;
};
