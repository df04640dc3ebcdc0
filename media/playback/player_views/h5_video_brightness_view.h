#pragma once

// The brightness panel the full-screen player shows while the user changes the screen's
// brightness. One shared panel for the process, made on first use; it starts transparent.
// Each change of the main screen's brightness (the panel observes the screen it was built on)
// brings the panel to full opacity, starts its fade and shows the level: with
// n = trunc(15 x brightness), cell i is lit when i <= n, so even 0 lights one cell.
//
// Threading: main thread only; sharedView may be called from any thread.

#include "platform/uikit/ui_image_view.h"
#include "platform/uikit/ui_label.h"
#include "platform/uikit/ui_screen.h"

#include <vector>

class H5VideoBrightnessView : public uikit::UIView {
    OBJC_CLASS(H5VideoBrightnessView, uikit::UIView)
public:
    static constexpr char kImage[] = "control_brightness";
    static constexpr char kTitleKey[] = "Brightness";
    // The brightness step of one cell.
    static constexpr double kLevelStep = 0.06666666666666667;

    static void defineMethods(objc::ClassBuilder<H5VideoBrightnessView>&);
    static Ref<H5VideoBrightnessView> sharedView();

    H5VideoBrightnessView() = default;
    ~H5VideoBrightnessView() override;

    // Builds the panel; sharedView's panel is built this way, and tests build their own.
    Ref<H5VideoBrightnessView> init();

    void updateLongView(double level);
    void createTips();
    // The show step and the fade step.
    void appear();
    void fadeOut();

    Ref<uikit::UIImageView> backImage() const { return m_backImage; }
    Ref<uikit::UILabel> title() const { return m_title; }
    Ref<uikit::UIView> longView() const { return m_longView; }
    std::vector<Ref<uikit::UIImageView>> const& tipArray() const { return m_tipArray; }

    void layoutSubviews() override;

private:
    void brightnessChanged();

    Ref<uikit::UIImageView> m_backImage;
    Ref<uikit::UILabel> m_title;
    Ref<uikit::UIView> m_longView;
    std::vector<Ref<uikit::UIImageView>> m_tipArray;
    Weak<uikit::UIScreen> m_observedScreen;
};
