#pragma once

// The video plugin: native video players of page scripts, kept by the id the script gives
// (H5VideoContext each), placed in the calling page, driven by the script's actions, and
// reporting their events to the listeners pages registered. It also answers
// "__getNativeViewById:" so the windows plugin can append a player's view into a window.
//
// Actions take one TGMethod, read by position; argument 0 is the player id (but for
// getVideoPlayerById:), and an id without a player does nothing; an action called with fewer
// arguments than it needs (the id, and the value of those that take one) is turned away.
// Nothing answers a callback: scripts hear through events, which leave after the action
// returned.
//
// Players live in the kit's table (runtime/plugin/script_objects.h), filed under the calling
// page; a player also belongs to the frame its view was placed in. Each is destroyed when one
// of those frames starts closing, when close or another player under its id ends it (it would
// play on, unreachable), or when the plugin goes. Destroying a player takes its view out of the
// app window's keeping and, in full screen, puts the engine back.
//
// Threading: main thread. Lifetime: its frame owns the plugin; the plugin owns its players.

#include "media/playback/video/h5_video_context.h"
#include "platform/foundation/ns_data.h"
#include "runtime/plugin/script_objects.h"
#include "runtime/plugin/tg_plugin.h"
#include "runtime/pluginhost/tg_method.h"

#include <functional>
#include <string>

namespace runtime {
class CallArguments;
}

class TGVideo : public TGPlugin {
    OBJC_CLASS(TGVideo, TGPlugin)
public:
    static void defineMethods(objc::ClassBuilder<TGVideo>&);

    TGVideo() = default;

    void VideoPlayer(Ref<TGMethod>);
    Ref<foundation::NSData> getVideoPlayerById(Ref<TGMethod>);
    void resize(Ref<TGMethod>);
    void VideoPlayer_show(Ref<TGMethod>);
    void VideoPlayer_hide(Ref<TGMethod>);
    void VideoPlayer_play(Ref<TGMethod>);
    void VideoPlayer_pause(Ref<TGMethod>);
    void VideoPlayer_stop(Ref<TGMethod>);
    void VideoPlayer_seek(Ref<TGMethod>);
    void VideoPlayer_playbackRate(Ref<TGMethod>);
    void VideoPlayer_sendDanmu(Ref<TGMethod>);
    void VideoPlayer_requestFullScreen(Ref<TGMethod>);
    void VideoPlayer_exitFullScreen(Ref<TGMethod>);
    void VideoPlayer_hideStatusBar(Ref<TGMethod>);
    void VideoPlayer_showStatusBar(Ref<TGMethod>);
    void VideoPlayer_setOptions(Ref<TGMethod>);
    void VideoPlayer_addEventListener(Ref<TGMethod>);
    void VideoPlayer_close(Ref<TGMethod>);

    // "__getNativeViewById:".
    Ref<NSObject> __getNativeViewById(std::string const& playerId) const;

    // The players that belong to the frame are shown again, or hidden.
    void onAppFrameDidShow(Ref<TMBCoreAppFrame> frame) override;
    void onAppFrameDidHidden(Ref<TMBCoreAppFrame> frame) override;

    // A script path for the calling page; web addresses come back as they are.
    std::string h5Path2SysPath(std::string const& path) const;
    Ref<H5VideoContext> context(std::string const& playerId) const;
    Ref<H5VideoContext> __getVideoContextByName(std::string const& name) const;
    std::size_t playerCount() const { return m_players.size(); }

private:
    // The player whose id is argument 0.
    Ref<H5VideoContext> contextFor(runtime::CallArguments const& args) const;
    void moveContainer(H5VideoContext& context, std::string const& position);
    void __setNativeView(H5VideoPlayView& view, foundation::Value::Dictionary const& style);

    runtime::ScriptObjects<H5VideoContext> m_players { *this, &H5VideoContext::destroy, std::mem_fn(&H5VideoContext::belongsTo) };
};
