#pragma once

// The native view of one video player placed over a page by a script (the video plugin's
// H5VideoContext): a native page view of the runtime (TMBNView) that carries the player view
// (video_play_view.h) at its bounds, in the script variant (native_player_variant.h). It is
// the player's placed view: the runtime lays it out, full screen moves and turns it, destroy
// takes it out, and the reports to its delegate (H5VideoPlayViewDelegate,
// h5_video_play_view_delegate.h) name it. It answers the player's requests under their
// selectors (VideoPlayView::defineRequests) by passing them on.
//
// Its own: construction with the runtime's initialiser, the hosting window (appFrame) whose
// layout full screen holds in run mode 3, the runtime's layout hook (onLayout_), which
// autoplays, and hiding with pause and resume. A source beginning with "/" is a file.
//
// Threading: main thread only. Lifetime: its context owns it; it owns its player view.

#include "media/playback/video/video_play_view.h"
#include "media/playback/video_options/h5_video_play_setting.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "runtime/window/tmb_nview.h"

class H5VideoPlayView : public TMBNView {
    OBJC_CLASS(H5VideoPlayView, TMBNView)
public:
    static void defineMethods(objc::ClassBuilder<H5VideoPlayView>&);

    H5VideoPlayView();

    using TMBNView::initWithFrame;
    // "initWithFrame:withSetting:withStyles:".
    Ref<H5VideoPlayView> initWithFrame(CGRect frame, Ref<H5VideoPlaySetting> setting, foundation::Value::Dictionary styles);
    // The selector's form, with the styles boxed.
    Ref<H5VideoPlayView> initWithBoxedStyles(CGRect frame, Ref<H5VideoPlaySetting> setting, Ref<NSObject> styles);

    // What shows and plays.
    Ref<VideoPlayView> playView() const { return m_playView; }
    Ref<H5VideoPlaySetting> setting() const { return m_setting; }

    Ref<TMBCoreAppFrame> appFrame() const { return m_appFrame.lock(); }
    void setAppFrame(Ref<TMBCoreAppFrame> frame) { m_appFrame = frame; }

    // The runtime's layout hook: the player's view takes the bounds, the delegate hears
    // onLayout_:, and autoplay starts.
    void onLayout_();
    void updateLayout();
    void qn_setHidden(bool hidden);
    // The hosting window's layout held while full screen changes, in the run mode that needs it.
    void preventHostLayout(bool prevented);

    // The player's requests.
    Ref<NSObject> delegate() const;
    void setDelegate(Ref<NSObject> delegate);
    void play();
    void pause();
    void stop();
    void seek(float seconds);
    void playbackReate(float rate);
    bool __play();
    void __pause();
    void destroy();
    void createPlayView();
    void destroyPlayView();
    void requestFullScreen(long direction);
    void exitFullScreenForjs();

    // Each new frame reaches the player view; it keeps the bounds.
    void setFrame(CGRect frame) override;
    void setBounds(CGRect bounds) override;

private:
    Ref<VideoPlayView> m_playView;
    Ref<H5VideoPlaySetting> m_setting;
    Weak<TMBCoreAppFrame> m_appFrame;
};
