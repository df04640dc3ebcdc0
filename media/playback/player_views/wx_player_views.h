#pragma once

// The page component's own set of the player's satellite views, under their own class names:
// each behaves as the class it is built on (h5_switch_button.h, h5_danmu_switch_view.h,
// h5_video_play_overlay_view.h, h5_ui_direction_gesture_recognizer.h, h5_video_volume_view.h,
// h5_video_brightness_view.h). The overlay asks its delegate through the protocol
// "WXH5VideoPlayOverlayView"; the two panels have shared instances of their own, apart from the
// script player's, so both players can be on screen at once each with its panels.
//
// Threading: main thread only; sharedView may be called from any thread.

#include "media/playback/player_views/h5_danmu_switch_view.h"
#include "media/playback/player_views/h5_switch_button.h"
#include "media/playback/player_views/h5_ui_direction_gesture_recognizer.h"
#include "media/playback/player_views/h5_video_brightness_view.h"
#include "media/playback/player_views/h5_video_play_overlay_view.h"
#include "media/playback/player_views/h5_video_volume_view.h"

class WXH5SwitchButton : public H5SwitchButton {
    OBJC_CLASS(WXH5SwitchButton, H5SwitchButton)
public:
    WXH5SwitchButton() = default;
};

class WXH5DanmuSwitchView : public H5DanmuSwitchView {
    OBJC_CLASS(WXH5DanmuSwitchView, H5DanmuSwitchView)
public:
    WXH5DanmuSwitchView() = default;
};

class WXH5VideoPlayOverlayView : public H5VideoPlayOverlayView {
    OBJC_CLASS(WXH5VideoPlayOverlayView, H5VideoPlayOverlayView)
public:
    WXH5VideoPlayOverlayView() = default;
};

// The protocol "WXH5VideoPlayOverlayView" (optional "onClickRepeatPlay"), registered on first use.
objc::Protocol* WXH5VideoPlayOverlayViewProtocol();

class WXH5UIDirectionGestureRecognizer : public H5UIDirectionGestureRecognizer {
    OBJC_CLASS(WXH5UIDirectionGestureRecognizer, H5UIDirectionGestureRecognizer)
public:
    WXH5UIDirectionGestureRecognizer() = default;
};

class WXH5VideoVolumeView : public H5VideoVolumeView {
    OBJC_CLASS(WXH5VideoVolumeView, H5VideoVolumeView)
public:
    static void defineMethods(objc::ClassBuilder<WXH5VideoVolumeView>&);
    static Ref<WXH5VideoVolumeView> sharedView();

    WXH5VideoVolumeView() = default;
};

class WXH5VideoBrightnessView : public H5VideoBrightnessView {
    OBJC_CLASS(WXH5VideoBrightnessView, H5VideoBrightnessView)
public:
    static void defineMethods(objc::ClassBuilder<WXH5VideoBrightnessView>&);
    static Ref<WXH5VideoBrightnessView> sharedView();

    WXH5VideoBrightnessView() = default;
};
