#pragma once

// The volume panel the full-screen player shows while the user changes the volume. One shared
// panel for the process, made on first use; it starts transparent. Each volume set on it
// (the panel observes its own "volume") goes to the system volume through a hidden system
// volume view, brings the panel to full opacity, starts its fade and shows the level: cell i
// is lit when i < trunc(16 x volume).
//
// Threading: main thread only; sharedView may be called from any thread.

#include "platform/foundation/key_value_observing.h"
#include "platform/mediaplayer/mp_volume_view.h"
#include "platform/uikit/ui_image_view.h"
#include "platform/uikit/ui_label.h"
#include "platform/uikit/ui_slider.h"

#include <vector>

class H5VideoVolumeView : public uikit::UIView, public foundation::KeyValueObservable {
    OBJC_CLASS(H5VideoVolumeView, uikit::UIView)
public:
    static constexpr char kImage[] = "video_volume";
    static constexpr char kTitleKey[] = "Volume";
    static constexpr char kSliderClassName[] = "MPVolumeSlider";

    static void defineMethods(objc::ClassBuilder<H5VideoVolumeView>&);
    static Ref<H5VideoVolumeView> sharedView();

    H5VideoVolumeView() = default;

    // Builds the panel; sharedView's panel is built this way, and tests build their own.
    Ref<H5VideoVolumeView> init();

    double volume() const { return m_volume; }
    // Every set is a change, as for the platform's observation.
    void setVolume(double volume);
    void updateLongView(double level);
    void createTips();
    // The show step and the fade step.
    void appear();
    void fadeOut();

    Ref<uikit::UIImageView> backImage() const { return m_backImage; }
    Ref<uikit::UILabel> title() const { return m_title; }
    Ref<uikit::UIView> longView() const { return m_longView; }
    std::vector<Ref<uikit::UIImageView>> const& tipArray() const { return m_tipArray; }
    Ref<mediaplayer::MPVolumeView> volumeView() const { return m_volumeView; }
    Ref<uikit::UISlider> volumeViewSlider() const { return m_volumeViewSlider; }

    void layoutSubviews() override;

private:
    void volumeChanged();

    Ref<uikit::UIImageView> m_backImage;
    Ref<uikit::UILabel> m_title;
    Ref<uikit::UIView> m_longView;
    std::vector<Ref<uikit::UIImageView>> m_tipArray;
    double m_volume { 0 };
    Ref<mediaplayer::MPVolumeView> m_volumeView;
    Ref<uikit::UISlider> m_volumeViewSlider;
};
