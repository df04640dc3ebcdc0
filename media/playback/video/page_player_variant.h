#pragma once

// What the page component's player view (WXH5VideoPlayView) does its own way: the other side
// of native_player_variant.h, point for point.

#include "media/playback/danmaku/wx_danmaku.h"
#include "media/playback/player_views/wx_player_views.h"
#include "media/playback/video/live_option.h"
#include "media/playback/video_options/wx_h5_video_play_setting.h"
#include "platform/foundation/value.h"
#include "platform/uikit/ui_color.h"

#include <optional>

struct PagePlayerVariant {
    using Setting = WXH5VideoPlaySetting;
    using SwitchButton = WXH5SwitchButton;
    using DanmuSwitchView = WXH5DanmuSwitchView;
    using OverlayView = WXH5VideoPlayOverlayView;
    using DirectionGestureRecognizer = WXH5UIDirectionGestureRecognizer;
    using VolumeView = WXH5VideoVolumeView;
    using BrightnessView = WXH5VideoBrightnessView;
    using DanmakuManager = WXH5DanmakuManager;
    static objc::Protocol* overlayDelegateProtocol() { return WXH5VideoPlayOverlayViewProtocol(); }
    static constexpr char kSetImageUrl[] = "wxh5Video_setImageUrl:";

    // Media: every source is parsed as a URL (the component hands over file URLs); the
    // player's own view follows the view by autoresizing; the status bar's rotation is not
    // followed, and each new frame brings the loading indicator back at the new size;
    // autoplay comes with each move into or out of a superview; dropping the player stops and
    // releases the tick; a deferred seek runs at once in the state change that reaches
    // playing, and only when the player plays a file: a stream's stays pending.
    static constexpr bool kSlashPathsAreFiles = false;
    static constexpr bool kPlayerViewAutoresizes = true;
    static constexpr bool kFollowsStatusBarRotation = false;
    static constexpr bool kAutoplaysAtLayout = false;
    static constexpr bool kDropsTickWithPlayer = true;
    static constexpr bool kSeeksInStateChange = true;

    // Controls: light grey and blue tracks; the position text is centred; the mute button
    // writes the record and gives back the system volume; every single tap is reported first;
    // the bar's show-or-hide test rounds to whole points; the recognizers recognize together
    // only with recognizers of scroll views, never with a tap; a volume pan shows at least 0.1.
    static Ref<uikit::UIColor> sliderMaximumTrackColor() { return uikit::UIColor::lightGrayColor(); }
    static Ref<uikit::UIColor> sliderMinimumTrackColor() { return uikit::UIColor::colorWithRed(0.2, 0.2, 0.8, 1); }
    static constexpr bool kCentresPositionText = true;
    static constexpr bool kMuteFollowsSystemVolume = true;
    static constexpr bool kReportsClicks = true;
    static constexpr bool kRoundsBarPosition = true;
    static constexpr bool kRecognizesWithScrollViewsOnly = true;
    static constexpr bool kShowsLowVolumeAsMinimum = true;

    // Full screen: the bars show as soon as it begins and again from the layout step; the
    // delegate hears at once of entering and of leaving, and answers where the container goes.
    static constexpr bool kShowsBarAsItEnters = true;
    static constexpr bool kReportsFullScreenAtOnce = true;

    // Options changed on a live view: the elements' camel-case keys; values may be numbers or
    // texts, booleans read as the page framework reads them (WXConvert BOOL:); a duration keeps
    // its fraction.
    static constexpr OptionKeys kKeys = OptionKeys::camelCase;
    static std::optional<bool> flag(foundation::Value const& value);
    static std::optional<double> number(foundation::Value const& value);
    static bool looseFlag(foundation::Value const& value, bool defaultValue);
    static constexpr bool kDurationKeepsFraction = true;
};
