/*
 * Registers every runtime class the player views need, in a fixed order: first the UIKit and
 * media-player classes they build on, then the H5 set, then the WX subclasses of that set. Each
 * overlay protocol accessor is called just before its overlay class is registered, and each H5
 * class is registered before the WX class derived from it. The image-view loading hook is
 * installed last.
 */
#include "media/playback/player_views/register_player_views_classes.h"

#include "media/playback/player_views/h5_danmu_switch_view.h"
#include "media/playback/player_views/h5_switch_button.h"
#include "media/playback/player_views/h5_ui_direction_gesture_recognizer.h"
#include "media/playback/player_views/h5_video_brightness_view.h"
#include "media/playback/player_views/h5_video_image_view_loading.h"
#include "media/playback/player_views/h5_video_play_overlay_view.h"
#include "media/playback/player_views/h5_video_volume_view.h"
#include "media/playback/player_views/wx_player_views.h"
#include "platform/mediaplayer/register_mediaplayer_classes.h"
#include "platform/objc/registry.h"
#include "platform/uikit/register_uikit_classes.h"

namespace media {

void registerPlayerViewsClasses()
{
    uikit::registerUIKitClasses();
    mediaplayer::registerMediaPlayerClasses();
    // Called only for its side effect of creating the protocol; the returned pointer is discarded.
    H5VideoPlayOverlayViewProtocol();
    objc::registerClass<H5VideoPlayOverlayView>();
    objc::registerClass<H5SwitchButton>();
    objc::registerClass<H5DanmuSwitchView>();
    objc::registerClass<H5UIDirectionGestureRecognizer>();
    objc::registerClass<H5VideoVolumeView>();
    objc::registerClass<H5VideoBrightnessView>();
    WXH5VideoPlayOverlayViewProtocol();
    objc::registerClass<WXH5VideoPlayOverlayView>();
    objc::registerClass<WXH5SwitchButton>();
    objc::registerClass<WXH5DanmuSwitchView>();
    objc::registerClass<WXH5UIDirectionGestureRecognizer>();
    objc::registerClass<WXH5VideoVolumeView>();
    objc::registerClass<WXH5VideoBrightnessView>();
    installH5VideoImageViewLoading();
}

}
