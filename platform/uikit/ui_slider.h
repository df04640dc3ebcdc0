#pragma once

// A control that picks a value between a minimum and a maximum (0 and 1 unless set). A value
// set from code is clamped and sends no event; a value the finger chooses sends value changed.
//
// Test face: slide() stands for the finger.
// Threading: main thread only.

#include "platform/uikit/ui_control.h"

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

    // Test face.
    void slide(float value);

private:
    float m_value { 0 };
    float m_minimum { 0 };
    float m_maximum { 1 };
};

}
