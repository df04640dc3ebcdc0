#pragma once

// One video player of a page script: owns the player view (H5VideoPlayView) and a clear
// container view that carries it, keeps the listeners (one per event name, the latest
// registration winning, whichever page made it) and turns the view's delegate calls into
// script events. Events leave on a later turn of the main loop, in the order they were posted,
// through the delegate (H5VideoContextDelegate: "sendEvent:toJsCallback:withParams:inWebview:"
// with the name, the callback id, the boxed parameters or null, and the webview id).
//
// Full screen: entering switches the engine to full screen unless it already was (then this
// context leaves it alone); leaving (or destroying the context while it is in full screen)
// switches it back. Leaving puts the view back into the container.
//
// Threading: main thread only. Lifetime: the plugin's registry owns contexts; a context owns
// its view and container and holds its delegate weakly.

#include "media/playback/video/h5_video_play_view.h"
#include "media/playback/video/video_context_base.h"
#include "platform/foundation/value.h"
#include "platform/objc/object.h"

#include <map>
#include <optional>
#include <string>

class H5VideoContext : public VideoContextBase {
    OBJC_CLASS(H5VideoContext, NSObject)
public:
    static constexpr char kSendEvent[] = "sendEvent:toJsCallback:withParams:inWebview:";

    struct Listener {
        std::string callbackId;
        std::string webviewId;
    };

    static void defineMethods(objc::ClassBuilder<H5VideoContext>&);

    H5VideoContext() = default;
    ~H5VideoContext() override;

    // "initWithFrame:withSetting:withStyles:".
    Ref<H5VideoContext> initWithFrame(CGRect frame, Ref<H5VideoPlaySetting> setting, foundation::Value::Dictionary styles);

    void setHostedView(Ref<uikit::UIView> host);
    void setFrame(CGRect frame);
    void setHidden(bool hidden);
    void destroy();
    // "setListener:forEvt:forWebviewId:".
    void setListener(std::string const& callbackId, std::string const& event, std::string const& webviewId);

    // The view's delegate, beside the reports every context answers (video_context_base.h).
    void playerViewExitFullScreen(Ref<NSObject> view);
    void onLayout_(Ref<NSObject> view);

    // To the listener of the event, through the delegate.
    void sendEvt(std::string const& name, std::optional<foundation::Value> const& params) override;

    Ref<H5VideoPlayView> videoPlayView() const { return m_videoPlayView; }
    Ref<uikit::UIView> hostedView() const { return m_hostedView; }
    CGRect hostedFrame() const { return m_hostedFrame; }
    std::map<std::string, Listener> const& listeners() const { return m_listeners; }
    bool isfist() const { return m_isfist; }
    std::string const& uid() const { return m_uid; }
    void setUid(std::string uid) { m_uid = std::move(uid); }
    std::optional<std::string> const& userId() const { return m_userId; }
    void setUserId(std::optional<std::string> name) { m_userId = std::move(name); }
    std::string const& webviewId() const { return m_webviewId; }
    void setWebviewId(std::string id) { m_webviewId = std::move(id); }
    Ref<NSObject> delegate() const { return m_delegate.lock(); }
    void setDelegate(Ref<NSObject> delegate) { m_delegate = delegate; }

private:
    void placeViewInContainer();

    std::map<std::string, Listener> m_listeners;
    bool m_isfist { false };
    std::string m_uid;
    std::optional<std::string> m_userId;
    std::string m_webviewId;
    Weak<NSObject> m_delegate;
    Ref<H5VideoPlayView> m_videoPlayView;
    Ref<uikit::UIView> m_hostedView;
    CGRect m_hostedFrame {};
    bool m_destroyed { false };
};
