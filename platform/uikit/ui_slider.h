#pragma once

// A control that picks a value between a minimum and a maximum (0 and 1 unless set). A value
// set from code is clamped and sends no event; a value the finger chooses sends value changed.
//
// Test face: slide() stands for the finger.
// Threading: main thread only.

#include "platform/uikit/ui_control.h"
#include "platform/uikit/ui_image.h"

namespace uikit {

class UISlider : public UIControl {
    OBJC_CLASS(UISlider, UIControl)
public:
    static void defineMethods(objc::ClassBuilder<UISlider>&);
    UISlider() = default;

    float value() const { return m_value; }
    virtual void setValue(float value);
    float minimumValue() const { return m_minimum; }
    // The value is clamped to the new range; the maximum follows when it falls below.
    void setMinimumValue(float minimum);
    float maximumValue() const { return m_maximum; }
    void setMaximumValue(float maximum);

    // Appearance.
    Ref<UIColor> minimumTrackTintColor() const { return m_minimumTrackTint; }
    void setMinimumTrackTintColor(Ref<UIColor> color) { m_minimumTrackTint = std::move(color); }
    Ref<UIColor> maximumTrackTintColor() const { return m_maximumTrackTint; }
    void setMaximumTrackTintColor(Ref<UIColor> color) { m_maximumTrackTint = std::move(color); }
    Ref<UIImage> thumbImage() const { return m_thumbImage; }
    // "setThumbImage:forState:" for the normal state.
    void setThumbImage(Ref<UIImage> image) { m_thumbImage = std::move(image); }

    // Test face.
    void slide(float value);

private:
    float m_value { 0 };
    float m_minimum { 0 };
    float m_maximum { 1 };
    Ref<UIColor> m_minimumTrackTint;
    Ref<UIColor> m_maximumTrackTint;
    Ref<UIImage> m_thumbImage;
};

}
