/*
 * Gives the script front end's answers to the shared player: a fixed Choices table, live values
 * that must be numbers, factories that make H5 views and the comment manager, and the shared
 * volume and brightness singletons. It also passes layout holds on to the front view. Each make
 * call returns a new object, while the two panels are the same shared instances for every view.
 */
#include "media/playback/video/native_player_variant.h"

#include "media/playback/danmaku/h5_danmaku_manager.h"
#include "media/playback/player_views/h5_danmu_switch_view.h"
#include "media/playback/player_views/h5_switch_button.h"
#include "media/playback/player_views/h5_ui_direction_gesture_recognizer.h"
#include "media/playback/player_views/h5_video_brightness_view.h"
#include "media/playback/player_views/h5_video_play_overlay_view.h"
#include "media/playback/player_views/h5_video_volume_view.h"
#include "media/playback/video/h5_video_play_view.h"
#include "platform/uikit/ui_color.h"
#include "runtime/arguments/tg_plugin_param_helper.h"

#include <cmath>

// The front view is kept as a Weak built from the reference; holdHostLayout checks that it is
// still alive.
NativePlayerVariant::NativePlayerVariant(Ref<H5VideoPlaySetting> setting, H5VideoPlayView& front)
    : m_setting(std::move(setting))
    , m_front(&front)
{
}

PlayerVariant::Choices const& NativePlayerVariant::choices() const
{
    // One constant table serves every instance. Designated initialisers must follow the
    // declaration order of Choices.
    static constexpr Choices kChoices {
        .slashPathsAreFiles = true,
        .playerViewAutoresizes = false,
        .followsStatusBarRotation = true,
        .autoplaysAtLayout = true,
        .dropsTickWithPlayer = false,
        .seeksAtOnceIntoPlayingFile = false,
        .centresPositionText = false,
        .muteFollowsSystemVolume = false,
        .reportsTaps = false,
        .roundsBarPosition = false,
        .recognizesWithScrollViewsOnly = false,
        .showsLowVolumeAsMinimum = false,
        .showsBarAsItEnters = false,
        .reportsFullScreenAtOnce = false,
        .optionKeys = OptionKeys::kebabCase,
        .durationKeepsFraction = false,
    };
    return kChoices;
}

std::optional<bool> NativePlayerVariant::liveFlag(foundation::Value const& value) const
{
    // Only numbers are read, so the string "1" gives none while the number 1 gives a flag.
    return value.isNumber() ? std::optional(value.asBool()) : std::nullopt;
}

std::optional<double> NativePlayerVariant::liveNumber(foundation::Value const& value) const
{
    // NaN and infinities give none, just as a non-number does.
    return value.isNumber() && std::isfinite(value.asDouble()) ? std::optional(value.asDouble()) : std::nullopt;
}

bool NativePlayerVariant::looseFlag(foundation::Value const& value, bool defaultValue) const
{
    // The caller's default is passed through to the plugin parameter helper.
    return TGPluginParamHelper::getBoolValue(value, defaultValue);
}

Ref<H5SwitchButton> NativePlayerVariant::makeSwitchButton() const { return objc::make<H5SwitchButton>(); }

Ref<H5DanmuSwitchView> NativePlayerVariant::makeDanmuSwitchView() const { return objc::make<H5DanmuSwitchView>(); }

Ref<H5VideoPlayOverlayView> NativePlayerVariant::makeOverlayView() const { return objc::make<H5VideoPlayOverlayView>(); }

Ref<H5UIDirectionGestureRecognizer> NativePlayerVariant::makeDirectionGestureRecognizer() const
{
    return objc::make<H5UIDirectionGestureRecognizer>();
}

Ref<H5DanmakuManager> NativePlayerVariant::makeDanmakuManager() const { return objc::make<H5DanmakuManager>(); }

Ref<H5VideoVolumeView> NativePlayerVariant::volumePanel() const { return H5VideoVolumeView::sharedView(); }

Ref<H5VideoBrightnessView> NativePlayerVariant::brightnessPanel() const { return H5VideoBrightnessView::sharedView(); }

Ref<uikit::UIColor> NativePlayerVariant::sliderMinimumTrackColor() const { return uikit::UIColor::whiteColor(); }

Ref<uikit::UIColor> NativePlayerVariant::sliderMaximumTrackColor() const
{
    // 158/255, about 0.62 grey, at alpha 0.8.
    return uikit::UIColor::colorWithRed(158 / 255.0, 158 / 255.0, 158 / 255.0, 0.8);
}

// Does nothing once the front view has been released.
void NativePlayerVariant::holdHostLayout(bool held)
{
    if (auto front = m_front.lock())
        front->preventHostLayout(held);
}
