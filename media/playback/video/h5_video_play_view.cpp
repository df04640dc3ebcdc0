// The script front end's player view: the shared view in its script variant, with what only
// this one has.

#include "media/playback/video/h5_video_play_view.h"

#include "media/playback/video/video_play_view_core_controls.h"
#include "media/playback/video/video_play_view_core_full_screen.h"
#include "media/playback/video/video_play_view_core_gestures.h"
#include "media/playback/video/video_play_view_core_playback.h"
#include "media/playback/video/video_play_view_core_player.h"
#include "media/playback/video/video_play_view_core_view.h"
#include "runtime/engine/tmb_core.h"

template class VideoPlayViewCore<TMBNView, NativePlayerVariant>;

OBJC_DEFINE_CLASS(H5VideoPlayView)

void H5VideoPlayView::defineMethods(objc::ClassBuilder<H5VideoPlayView>& b)
{
    defineSharedMethods(b);
    b.method("initWithFrame:withSetting:withStyles:", &H5VideoPlayView::initWithBoxedStyles);
    b.property("appFrame", &H5VideoPlayView::appFrame, &H5VideoPlayView::setAppFrame);
    b.method("qn_setHidden:", &H5VideoPlayView::qn_setHidden);
    b.method("onLayout_", &H5VideoPlayView::onLayout_);
    b.method("updateLayout", &H5VideoPlayView::updateLayout);
}

Ref<H5VideoPlayView> H5VideoPlayView::initWithFrame(CGRect frame, Ref<H5VideoPlaySetting> setting, foundation::Value::Dictionary styles)
{
    TMBNView::initWithFrame(frame, std::move(styles), nullptr);
    build(std::move(setting));
    return Ref<H5VideoPlayView>(this);
}

Ref<H5VideoPlayView> H5VideoPlayView::initWithBoxedStyles(CGRect frame, Ref<H5VideoPlaySetting> setting, Ref<NSObject> styles)
{
    return initWithFrame(frame, std::move(setting), foundation::unbox(styles.get()).asDictionary());
}

void H5VideoPlayView::onLayout_()
{
    layoutPlayerView();
    objc::sendIfResponds(delegate().get(), h5video::kOnLayout, Ref<NSObject>(this));
    prepareAutoPlay();
}

void H5VideoPlayView::qn_setHidden(bool hidden)
{
    setHidden(hidden);
    auto player = videoPlayer();
    if (hidden && player && player->isPlaying()) {
        pause();
        m_isPlayAfterShow = true;
    } else if (!hidden && m_isPlayAfterShow) {
        play();
        m_isPlayAfterShow = false;
    }
}

void H5VideoPlayView::preventHostLayout(bool prevented)
{
    // Run mode 3 is the one in which the hosting window must not lay out meanwhile.
    constexpr int kRunModeWithoutLayout = 3;
    auto core = TMBCore::Instance();
    if (!core || core->runMode() != kRunModeWithoutLayout)
        return;
    if (auto frame = appFrame())
        frame->setPreventLayout(prevented);
}
