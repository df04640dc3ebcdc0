#pragma once

// What the script front end's player view (H5VideoPlayView) does its own way. The shared
// player view (video_play_view_core.h) asks its variant at each point where the script front
// end and the page component's view (page_player_variant.h) differ.

#include "media/playback/danmaku/h5_danmaku_manager.h"
#include "media/playback/player_views/h5_danmu_switch_view.h"
#include "media/playback/player_views/h5_switch_button.h"
#include "media/playback/player_views/h5_ui_direction_gesture_recognizer.h"
#include "media/playback/player_views/h5_video_brightness_view.h"
#include "media/playback/player_views/h5_video_play_overlay_view.h"
#include "media/playback/player_views/h5_video_volume_view.h"
#include "media/playback/video/live_option.h"
#include "media/playback/video_options/h5_video_play_setting.h"
#include "platform/foundation/value.h"
#include "platform/uikit/ui_color.h"

#include <optional>

struct NativePlayerVariant {
    using Setting = H5VideoPlaySetting;
    using SwitchButton = H5SwitchButton;
    using DanmuSwitchView = H5DanmuSwitchView;
    using OverlayView = H5VideoPlayOverlayView;
    using DirectionGestureRecognizer = H5UIDirectionGestureRecognizer;
    using VolumeView = H5VideoVolumeView;
    using BrightnessView = H5VideoBrightnessView;
    using DanmakuManager = H5DanmakuManager;
    static objc::Protocol* overlayDelegateProtocol() { return H5VideoPlayOverlayViewProtocol(); }
    // The image view's method that loads the poster.
    static constexpr char kSetImageUrl[] = "h5Video_setImageUrl:";

    // Media: a source beginning with "/" is a file; the player's own view is laid out with the
    // view; the view follows the status bar's rotation (the loading indicator comes back at
    // the next frame change); it autoplays at layout; dropping the player leaves the tick
    // alone; a deferred seek runs on the turn after playback reached the playing state.
    static constexpr bool kSlashPathsAreFiles = true;
    static constexpr bool kPlayerViewAutoresizes = false;
    static constexpr bool kFollowsStatusBarRotation = true;
    static constexpr bool kAutoplaysAtLayout = true;
    static constexpr bool kDropsTickWithPlayer = false;
    static constexpr bool kSeeksInStateChange = false;

    // Controls: the slider's track colours; the position text is not centred; the mute button
    // switches between silence and full volume and leaves the record alone; taps are not
    // reported; the bar's show-or-hide test compares points as they are; the recognizers
    // recognize together with every other; a volume pan shows no level below 0.1.
    static Ref<uikit::UIColor> sliderMaximumTrackColor() { return uikit::UIColor::colorWithRed(158 / 255.0, 158 / 255.0, 158 / 255.0, 0.8); }
    static Ref<uikit::UIColor> sliderMinimumTrackColor() { return uikit::UIColor::whiteColor(); }
    static constexpr bool kCentresPositionText = false;
    static constexpr bool kMuteFollowsSystemVolume = false;
    static constexpr bool kReportsClicks = false;
    static constexpr bool kRoundsBarPosition = false;
    static constexpr bool kRecognizesWithScrollViewsOnly = false;
    static constexpr bool kShowsLowVolumeAsMinimum = false;

    // Full screen: the bars show once, from the layout step; the delegate hears of entering
    // after the rotation and of leaving at the end only.
    static constexpr bool kShowsBarAsItEnters = false;
    static constexpr bool kReportsFullScreenAtOnce = false;

    // Options changed on a live view: the script's kebab-case keys (live_option.h); values must
    // be numbers, booleans among them; a duration keeps its whole seconds.
    static constexpr OptionKeys kKeys = OptionKeys::kebabCase;
    static std::optional<bool> flag(foundation::Value const& value);
    static std::optional<double> number(foundation::Value const& value);
    // Options that take any value as a boolean.
    static bool looseFlag(foundation::Value const& value, bool defaultValue);
    static constexpr bool kDurationKeepsFraction = false;
};
