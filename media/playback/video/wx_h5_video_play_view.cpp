// The page component's player view: the shared view in its page variant, with what only this
// one has.

#include "media/playback/video/wx_h5_video_play_view.h"

#include "media/playback/video/video_play_view_core_controls.h"
#include "media/playback/video/video_play_view_core_full_screen.h"
#include "media/playback/video/video_play_view_core_gestures.h"
#include "media/playback/video/video_play_view_core_playback.h"
#include "media/playback/video/video_play_view_core_player.h"
#include "media/playback/video/video_play_view_core_view.h"

template class VideoPlayViewCore<uikit::UIView, PagePlayerVariant>;

OBJC_DEFINE_CLASS(WXH5VideoPlayView)

void WXH5VideoPlayView::defineMethods(objc::ClassBuilder<WXH5VideoPlayView>& b)
{
    defineSharedMethods(b);
    b.method("creatWithFrame:withSetting:withStyles:", &WXH5VideoPlayView::creatWithFrame);
    b.method("transformWithOrientationWithExitFullScreen:index:", &WXH5VideoPlayView::transformWithOrientationWithExitFullScreenIndex);
}

void WXH5VideoPlayView::creatWithFrame(CGRect frame, Ref<WXH5VideoPlaySetting> setting, Ref<NSObject>)
{
    setClipsToBounds(true);
    setFrame(frame);
    setBackgroundColor(uikit::UIColor::blackColor());
    build(std::move(setting));
}

void WXH5VideoPlayView::didMoveToSuperview()
{
    prepareAutoPlay();
}
