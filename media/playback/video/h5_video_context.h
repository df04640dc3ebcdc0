#pragma once

// One video player of a page script: owns the player view (H5VideoPlayView) and a clear
// container view that carries it, keeps the listeners in the kit (runtime/plugin/
// event_listeners.h: one per event name, the latest registration winning, whichever page made
// it, each filed under that page's frame) and turns the view's delegate calls into script
// events. Events leave on a later turn of the main loop, in the order they were posted, through
// the listeners' sink: a keep-callback success with the parameters (an empty dictionary for
// none) in the listener's frame. A frame's listeners go when it starts closing. The context
// never reaches back into its plugin.
//
// Frames: a player belongs to the page that made it (webviewId) and to the frame its view was
// placed in (belongsTo), whose closing closes it.
//
// Full screen: entering switches the engine to full screen unless it already was (then this
// context leaves it alone); leaving (or destroying the context while it is in full screen)
// switches it back. Leaving puts the view back into the container.
//
// Threading: main thread only. Lifetime: the plugin's table owns contexts and destroys them
// (events already posted then reach no page: they hold the context weakly); a context owns its
// view and container. destroy() takes the view out of the app window's keeping and out of the
// page, and puts the engine back out of full screen.

#include "media/playback/video/h5_video_play_view.h"
#include "media/playback/video/video_context_base.h"
#include "platform/foundation/value.h"
#include "platform/objc/object.h"
#include "runtime/plugin/event_listeners.h"
#include "runtime/plugin/event_sink.h"

#include <optional>
#include <string>

class H5VideoContext : public VideoContextBase {
    OBJC_CLASS(H5VideoContext, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<H5VideoContext>&);

    // The listeners register with the plugin the player reports for.
    explicit H5VideoContext(TGPlugin& plugin);
    ~H5VideoContext() override;

    // "initWithFrame:withSetting:withStyles:".
    Ref<H5VideoContext> initWithFrame(CGRect frame, Ref<H5VideoPlaySetting> setting, foundation::Value::Dictionary styles);

    void setHostedView(Ref<uikit::UIView> host);
    void setFrame(CGRect frame);
    void setHidden(bool hidden);
    void destroy();
    // "setListener:forEvt:forWebviewId:": an empty callback id leaves the event without a
    // listener; an empty webview id stands for the player's page.
    void setListener(std::string const& callbackId, std::string const& event, std::string const& webviewId);

    // The view's delegate, beside the reports every context answers (video_context_base.h).
    void playerViewExitFullScreen(Ref<NSObject> view);
    void onLayout_(Ref<NSObject> view);

    // To the listener of the event, through the sink.
    void sendEvt(std::string const& name, std::optional<foundation::Value> const& params) override;

    Ref<H5VideoPlayView> videoPlayView() const { return m_videoPlayView; }
    Ref<uikit::UIView> hostedView() const { return m_hostedView; }
    CGRect hostedFrame() const { return m_hostedFrame; }
    runtime::EventListeners const& listeners() const { return m_listeners; }
    bool isfist() const { return m_isfist; }
    std::string const& uid() const { return m_uid; }
    void setUid(std::string uid) { m_uid = std::move(uid); }
    std::optional<std::string> const& userId() const { return m_userId; }
    void setUserId(std::optional<std::string> name) { m_userId = std::move(name); }
    std::string const& webviewId() const { return m_webviewId; }
    void setWebviewId(std::string id) { m_webviewId = std::move(id); }
    // Whether the frame is the player's page or the one its view was placed in.
    bool belongsTo(std::string const& frameID) const;

private:
    void placeViewInContainer();

    runtime::EventListeners m_listeners;
    runtime::EventSink m_sink;
    bool m_isfist { false };
    std::string m_uid;
    std::optional<std::string> m_userId;
    std::string m_webviewId;
    Ref<H5VideoPlayView> m_videoPlayView;
    Ref<uikit::UIView> m_hostedView;
    CGRect m_hostedFrame {};
    bool m_destroyed { false };
};
