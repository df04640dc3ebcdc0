#pragma once

// The video plugin: native video players of page scripts, kept by the id the script gives
// (H5VideoContext each), placed in the calling page, driven by the script's actions, and
// reporting their events to the listeners pages registered. It also answers
// "__getNativeViewById:" so the windows plugin can append a player's view into a window.
//
// Actions take one TGMethod, read by position; argument 0 is the player id (but for
// getVideoPlayerById:), and an id without a player does nothing. Nothing answers a callback:
// scripts hear through events, which leave after the action returned.
//
// Sound where the design was not: a player made under an id in use destroys the earlier one
// (it would play on, unreachable); destroying a player (close, a closing frame) also takes its
// view out of the app window's keeping and, in full screen, puts the engine back.
//
// Threading: main thread. Lifetime: its frame owns the plugin; the plugin owns its players
// and destroys them when it goes.

#include "media/playback/video/h5_video_context.h"
#include "platform/foundation/ns_data.h"
#include "runtime/pluginhost/tg_method.h"
#include "runtime/plugin/tg_plugin.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

class TGVideo : public TGPlugin {
    OBJC_CLASS(TGVideo, TGPlugin)
public:
    static void defineMethods(objc::ClassBuilder<TGVideo>&);

    TGVideo() = default;
    ~TGVideo() override;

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
    // "sendEvent:toJsCallback:withParams:inWebview:".
    void sendEvent(std::string const& event, std::string const& callbackId, Ref<NSObject> params, std::string const& webviewId);

    void onAppFrameWillClose(Ref<TMBCoreAppFrame> frame) override;
    void onAppFrameDidShow(Ref<TMBCoreAppFrame> frame) override;
    void onAppFrameDidHidden(Ref<TMBCoreAppFrame> frame) override;

    // A script path for the calling page; web addresses come back as they are.
    std::string h5Path2SysPath(std::string const& path) const;
    Ref<H5VideoContext> context(std::string const& playerId) const;
    Ref<H5VideoContext> __getVideoContextByName(std::string const& name) const;
    std::size_t playerCount() const { return m_allVideoPlayer ? m_allVideoPlayer->size() : 0; }

private:
    Ref<H5VideoContext> contextFor(TGMethod const& method) const;
    void destroyContext(H5VideoContext& context);
    bool belongsTo(H5VideoContext const& context, TMBCoreAppFrame const& frame) const;
    void enumerateVideoContext(TMBCoreAppFrame const& frame, std::function<void(H5VideoContext&)> const& visit);
    void moveContainer(H5VideoContext& context, std::string const& position);
    void __setNativeView(H5VideoPlayView& view, foundation::Value::Dictionary const& style);

    std::optional<std::map<std::string, Ref<H5VideoContext>>> m_allVideoPlayer;
};
