/*
 * Exposes the slider's value and range as properties and keeps the value inside the range. Moving
 * either limit past the other drags the other along, so minimum 2 over maximum 1 makes both 2, and
 * the value is then re-clamped. Only slide() sends value changed, and only while enabled.
 */
#include "platform/uikit/ui_slider.h"

#include "platform/objc/class_builder.h"

#include <algorithm>

namespace uikit {

OBJC_DEFINE_CLASS(UISlider)

void UISlider::defineMethods(objc::ClassBuilder<UISlider>& b)
{
    b.property("value", &UISlider::value, &UISlider::setValue);
    b.property("minimumValue", &UISlider::minimumValue, &UISlider::setMinimumValue);
    b.property("maximumValue", &UISlider::maximumValue, &UISlider::setMaximumValue);
}

void UISlider::setValue(float value) { m_value = std::clamp(value, m_minimum, m_maximum); }

void UISlider::setMinimumValue(float minimum)
{
    m_minimum = minimum;
    m_maximum = std::max(m_maximum, minimum);
    setValue(m_value);
}

void UISlider::setMaximumValue(float maximum)
{
    m_maximum = maximum;
    m_minimum = std::min(m_minimum, maximum);
    setValue(m_value);
}

void UISlider::slide(float value)
{
    if (!isEnabled())
        return;
    setValue(value);
    sendActionsForControlEvents(UIControlEventValueChanged);
}

}
