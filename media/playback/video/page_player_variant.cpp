/*
 * Gives the page component's answers to the shared player: a camel-case Choices table, live values
 * read from numbers or text, and WX subclasses returned through the base types. Its volume and
 * brightness panels are the WX views' own shared instances, and it has no hosting layout to hold.
 */
#include "media/playback/video/page_player_variant.h"

#include "media/playback/danmaku/wx_danmaku.h"
#include "media/playback/player_views/wx_player_views.h"
#include "platform/foundation/coercion.h"
#include "platform/uikit/ui_color.h"
#include "runtime/page/wx_convert.h"

#include <cmath>

using foundation::Value;

namespace {

// Any other kind of value, such as null, gives none from both live readers.
bool isNumberOrText(Value const& value) { return value.isNumber() || value.isString(); }

}

PagePlayerVariant::PagePlayerVariant(Ref<WXH5VideoPlaySetting> setting)
    : m_setting(std::move(setting))
{
}

PlayerVariant::Choices const& PagePlayerVariant::choices() const
{
    static constexpr Choices kChoices {
        .slashPathsAreFiles = false,
        .playerViewAutoresizes = true,
        .followsStatusBarRotation = false,
        .autoplaysAtLayout = false,
        .dropsTickWithPlayer = true,
        .seeksAtOnceIntoPlayingFile = true,
        .centresPositionText = true,
        .muteFollowsSystemVolume = true,
        .reportsTaps = true,
        .roundsBarPosition = true,
        .recognizesWithScrollViewsOnly = true,
        .showsLowVolumeAsMinimum = true,
        .showsBarAsItEnters = true,
        .reportsFullScreenAtOnce = true,
        .optionKeys = OptionKeys::camelCase,
        .durationKeepsFraction = true,
    };
    return kChoices;
}

std::optional<bool> PagePlayerVariant::liveFlag(Value const& value) const
{
    // WXConvert::BOOL decides how a number or a text becomes a flag.
    return isNumberOrText(value) ? std::optional(WXConvert::BOOL(value)) : std::nullopt;
}

std::optional<double> PagePlayerVariant::liveNumber(Value const& value) const
{
    if (!isNumberOrText(value))
        return std::nullopt;
    // The lenient reading falls back to 0; a result that is not finite still gives none.
    double const number = foundation::lenientDoubleValue(value, 0);
    return std::isfinite(number) ? std::optional(number) : std::nullopt;
}

// The default is ignored here: every value goes through WXConvert::BOOL, unlike in the native
// variant.
bool PagePlayerVariant::looseFlag(Value const& value, bool) const
{
    return WXConvert::BOOL(value);
}

// Each factory makes a WX subclass and hands it back as its H5 base type.
Ref<H5SwitchButton> PagePlayerVariant::makeSwitchButton() const { return objc::make<WXH5SwitchButton>(); }

Ref<H5DanmuSwitchView> PagePlayerVariant::makeDanmuSwitchView() const { return objc::make<WXH5DanmuSwitchView>(); }

Ref<H5VideoPlayOverlayView> PagePlayerVariant::makeOverlayView() const { return objc::make<WXH5VideoPlayOverlayView>(); }

Ref<H5UIDirectionGestureRecognizer> PagePlayerVariant::makeDirectionGestureRecognizer() const
{
    return objc::make<WXH5UIDirectionGestureRecognizer>();
}

Ref<H5DanmakuManager> PagePlayerVariant::makeDanmakuManager() const { return objc::make<WXH5DanmakuManager>(); }

Ref<H5VideoVolumeView> PagePlayerVariant::volumePanel() const { return WXH5VideoVolumeView::sharedView(); }

Ref<H5VideoBrightnessView> PagePlayerVariant::brightnessPanel() const { return WXH5VideoBrightnessView::sharedView(); }

// RGB 0.2, 0.2, 0.8 at full alpha.
Ref<uikit::UIColor> PagePlayerVariant::sliderMinimumTrackColor() const { return uikit::UIColor::colorWithRed(0.2, 0.2, 0.8, 1); }

Ref<uikit::UIColor> PagePlayerVariant::sliderMaximumTrackColor() const { return uikit::UIColor::lightGrayColor(); }
