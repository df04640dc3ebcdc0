#pragma once

// What the page component's player view (WXH5VideoPlayView) does its own way
// (player_variant.h): the elements' camel-case keys, live values that may be numbers or texts
// (booleans read as the page framework reads them, WXConvert BOOL:), the player views and
// comment manager of the WX classes with panels of their own, and full screen reported at
// once, with the container put back where the delegate says.

#include "media/playback/video/player_variant.h"
#include "media/playback/video_options/wx_h5_video_play_setting.h"

class PagePlayerVariant final : public PlayerVariant {
public:
    explicit PagePlayerVariant(Ref<WXH5VideoPlaySetting> setting);

    Choices const& choices() const override;
    VideoPlayOptions& options() override { return *m_setting; }
    std::optional<bool> liveFlag(foundation::Value const&) const override;
    std::optional<double> liveNumber(foundation::Value const&) const override;
    bool looseFlag(foundation::Value const&, bool defaultValue) const override;

    Ref<H5SwitchButton> makeSwitchButton() const override;
    Ref<H5DanmuSwitchView> makeDanmuSwitchView() const override;
    Ref<H5VideoPlayOverlayView> makeOverlayView() const override;
    Ref<H5UIDirectionGestureRecognizer> makeDirectionGestureRecognizer() const override;
    Ref<H5DanmakuManager> makeDanmakuManager() const override;
    Ref<H5VideoVolumeView> volumePanel() const override;
    Ref<H5VideoBrightnessView> brightnessPanel() const override;
    char const* posterLoader() const override { return "wxh5Video_setImageUrl:"; }
    // Blue over light grey.
    Ref<uikit::UIColor> sliderMinimumTrackColor() const override;
    Ref<uikit::UIColor> sliderMaximumTrackColor() const override;

    // No hosting window.
    void holdHostLayout(bool) override { }

private:
    Ref<WXH5VideoPlaySetting> m_setting;
};
