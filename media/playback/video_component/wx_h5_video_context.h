#pragma once

// The player of one video page component: owns a plain container view (the component's view in
// the page) and the player view (WXH5VideoPlayView) inside it, is the view's delegate, and turns
// its reports into component events for its delegate, the component (protocol
// "WXH5VideoContextDelegate", all optional):
//   sendEvent:withParams:       (std::string event, Ref<NSObject> boxed parameters or null)
//   videoPlayerEnterFullScreen: (long interface orientation), as the view begins full screen
//   videoPlayerExitFullScreen:  (long interface orientation), once it has left it
// Events are those of video_context_base.h and "click" at every single tap, each posted for a
// later turn of the main loop; there is no listener table, the component decides.
//
// Full screen: entering switches the engine to full screen unless it already was; leaving (or
// destroying the context while in full screen) switches it back; leaving puts the view back
// into the container and answers the container's own place among its superview's subviews,
// so the view re-inserts it where it is.
//
// Threading: main thread only. Lifetime: the component owns the context; the context owns the
// container and the view and holds its delegate weakly.

#include "media/playback/video/video_context_base.h"
#include "media/playback/video/wx_h5_video_play_view.h"
#include "platform/foundation/value.h"
#include "platform/objc/protocol.h"

class WXH5VideoContext : public VideoContextBase {
    OBJC_CLASS(WXH5VideoContext, NSObject)
public:
    static constexpr char kSendEvent[] = "sendEvent:withParams:";
    static constexpr char kEnterFullScreen[] = "videoPlayerEnterFullScreen:";
    static constexpr char kExitFullScreen[] = "videoPlayerExitFullScreen:";

    static void defineMethods(objc::ClassBuilder<WXH5VideoContext>&);

    WXH5VideoContext() = default;
    ~WXH5VideoContext() override;

    // "initWithFrame:": an empty container; the frame is not used.
    Ref<WXH5VideoContext> initWithFrame(CGRect frame);
    // "creatFrame:withSetting:withStyles:": the container takes the frame; the first time, the
    // player view is made from the record inside it (its placing starts autoplay); the player
    // view takes the container's bounds whenever it is in the container.
    void creatFrame(CGRect frame, Ref<WXH5VideoPlaySetting> setting, Ref<NSObject> styles);
    void destroy();

    // The view's delegate, beside the reports every context answers.
    void playerViewEnterFullScreenNoDelay(Ref<NSObject> view, long orientation);
    long playerViewExitFullScreen(Ref<NSObject> view);
    void playerViewExitFullScreenNoDelay(Ref<NSObject> view, long orientation);
    void clickEvent() { asyncSendEvt("click"); }

    // To the delegate's sendEvent:withParams:.
    void sendEvt(std::string const& name, std::optional<foundation::Value> const& params) override;

    Ref<WXH5VideoPlayView> videoPlayView() const { return m_videoPlayView; }
    Ref<uikit::UIView> tVideoPlayView() const { return m_tVideoPlayView; }
    Ref<NSObject> delegate() const { return m_delegate.lock(); }
    void setDelegate(Ref<NSObject> delegate) { m_delegate = delegate; }

private:
    Weak<NSObject> m_delegate;
    Ref<WXH5VideoPlayView> m_videoPlayView;
    Ref<uikit::UIView> m_tVideoPlayView;
    bool m_destroyed { false };
};

// The protocol "WXH5VideoContextDelegate", registered on first use.
objc::Protocol* WXH5VideoContextDelegateProtocol();
