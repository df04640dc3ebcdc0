#pragma once

// What the script front end's player view (H5VideoPlayView) does its own way (player_variant.h):
// the script's kebab-case keys, live values that must be numbers, the player views and comment
// manager of the H5 classes, a source beginning with "/" played as a file, autoplay at each
// layout, and full screen that holds the hosting window's layout in the run mode that asks
// for it.

#include "media/playback/video/player_variant.h"
#include "media/playback/video_options/h5_video_play_setting.h"

class H5VideoPlayView;

class NativePlayerVariant final : public PlayerVariant {
public:
    // The front end is held weakly: it carries the view that owns this variant.
    NativePlayerVariant(Ref<H5VideoPlaySetting> setting, H5VideoPlayView& front);

    Choices const& choices() const override;
    VideoPlayOptions& options() override { return *m_setting; }
    // Numbers only, booleans among them.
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
    char const* posterLoader() const override { return "h5Video_setImageUrl:"; }
    // White over translucent grey.
    Ref<uikit::UIColor> sliderMinimumTrackColor() const override;
    Ref<uikit::UIColor> sliderMaximumTrackColor() const override;

    void holdHostLayout(bool held) override;

private:
    Ref<H5VideoPlaySetting> m_setting;
    Weak<H5VideoPlayView> m_front;
};
