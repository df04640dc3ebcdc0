#pragma once

// The native view of one video player placed over a page by a script (the video plugin's
// H5VideoContext): the shared player view (video_play_view_core.h) over the runtime's native
// page view, in its script variant (native_player_variant.h). It reports to its delegate
// through H5VideoPlayViewDelegate (h5_video_play_view_delegate.h).
//
// Its own: construction with the runtime's initialiser, the hosting window (appFrame) whose
// layout full screen holds in run mode 3, the runtime's layout hook (onLayout_), which
// autoplays, and hiding with pause and resume. A source beginning with "/" is a file.
//
// Threading: main thread only. Lifetime: its context owns it.

#include "media/playback/video/native_player_variant.h"
#include "media/playback/video/video_play_view_core.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "runtime/window/tmb_nview.h"

class H5VideoPlayView : public VideoPlayViewCore<TMBNView, NativePlayerVariant> {
    OBJC_CLASS(H5VideoPlayView, TMBNView)
public:
    static void defineMethods(objc::ClassBuilder<H5VideoPlayView>&);

    H5VideoPlayView() = default;

    using TMBNView::initWithFrame;
    // "initWithFrame:withSetting:withStyles:".
    Ref<H5VideoPlayView> initWithFrame(CGRect frame, Ref<H5VideoPlaySetting> setting, foundation::Value::Dictionary styles);
    // The selector's form, with the styles boxed.
    Ref<H5VideoPlayView> initWithBoxedStyles(CGRect frame, Ref<H5VideoPlaySetting> setting, Ref<NSObject> styles);

    Ref<TMBCoreAppFrame> appFrame() const { return m_appFrame.lock(); }
    void setAppFrame(Ref<TMBCoreAppFrame> frame) { m_appFrame = frame; }

    // The runtime's layout hook: the player's view takes the bounds, the delegate hears
    // onLayout_:, and autoplay starts.
    void onLayout_();
    void updateLayout() { doBottomBarConstraint(); }
    void qn_setHidden(bool hidden);

protected:
    void preventHostLayout(bool prevented) override;

private:
    Weak<TMBCoreAppFrame> m_appFrame;
};
