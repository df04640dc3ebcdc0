/*
 * Registers the page player view's two selectors with the runtime. On creatWithFrame it builds the
 * view from a setting record in the page variant, and it tries to autoplay each time it moves to a
 * superview.
 */
#include "media/playback/video/wx_h5_video_play_view.h"

#include "media/playback/video/page_player_variant.h"

OBJC_DEFINE_CLASS(WXH5VideoPlayView)

void WXH5VideoPlayView::defineMethods(objc::ClassBuilder<WXH5VideoPlayView>& b)
{
    b.method("creatWithFrame:withSetting:withStyles:", &WXH5VideoPlayView::creatWithFrame);
    b.method("transformWithOrientationWithExitFullScreen:index:", &WXH5VideoPlayView::transformWithOrientationWithExitFullScreenIndex);
}

void WXH5VideoPlayView::creatWithFrame(CGRect frame, Ref<WXH5VideoPlaySetting> setting, Ref<NSObject>)
{
    setClipsToBounds(true);
    setFrame(frame);
    setBackgroundColor(uikit::UIColor::blackColor());
    // A null setting is replaced by a fresh default record, so build always gets one.
    m_setting = setting ? std::move(setting) : objc::make<WXH5VideoPlaySetting>();
    build(std::make_unique<PagePlayerVariant>(m_setting), *this);
}

// prepareAutoPlay runs on every superview change, moving in or out.
void WXH5VideoPlayView::didMoveToSuperview()
{
    prepareAutoPlay();
}
