#pragma once

// A two-image on/off button (play/pause, mute, full screen): it shows onImage while on and
// offImage while off, and a tap toggles it before sending value changed. Its own tap action
// is added first, so targets added later for touch up inside already see the new state.
// The image view is made on first access and centred at its image's size.
//
// Threading: main thread only.

#include "platform/uikit/ui_control.h"
#include "platform/uikit/ui_image.h"
#include "platform/uikit/ui_image_view.h"

class H5SwitchButton : public uikit::UIControl {
    OBJC_CLASS(H5SwitchButton, uikit::UIControl)
public:
    static void defineMethods(objc::ClassBuilder<H5SwitchButton>&);

    H5SwitchButton() = default;

    Ref<H5SwitchButton> initWithFrame(CGRect frame);

    bool isOn() const { return m_on; }
    void setOn(bool on);
    // The player view's play/pause button reads this.
    bool isNeedPlay() const { return isOn(); }
    Ref<uikit::UIImage> onImage() const { return m_onImage; }
    void setOnImage(Ref<uikit::UIImage> image);
    Ref<uikit::UIImage> offImage() const { return m_offImage; }
    void setOffImage(Ref<uikit::UIImage> image);
    Ref<uikit::UIImageView> imageview();
    void clickSwitch();

    void layoutSubviews() override;

private:
    void show(Ref<uikit::UIImage> image);

    bool m_on { false };
    Ref<uikit::UIImageView> m_imageview;
    Ref<uikit::UIImage> m_onImage;
    Ref<uikit::UIImage> m_offImage;
};
