#pragma once

// The device's screen: bounds in points (portrait until the interface rotates), scale
// (pixels per point), brightness and the system's light or dark style. One main screen.
//
// "brightness" is observable (key_value_observing.h).
// Test face: the setters stand for the device model and its settings.
// Threading: main thread only.

#include "platform/foundation/key_value_observing.h"
#include "platform/objc/geometry.h"
#include "platform/objc/object.h"
#include "platform/uikit/ui_types.h"

namespace uikit {

class UIScreen : public NSObject, public foundation::KeyValueObservable {
    OBJC_CLASS(UIScreen, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<UIScreen>&);
    UIScreen() = default;

    static Ref<UIScreen> mainScreen();

    // 390 x 844 points at scale 3 unless a test chose otherwise.
    CGRect bounds() const { return m_bounds; }
    void setBounds(CGRect bounds) { m_bounds = bounds; }
    CGFloat scale() const { return m_scale; }
    void setScale(CGFloat scale) { m_scale = scale; }
    // 0..1, clamped.
    CGFloat brightness() const { return m_brightness; }
    void setBrightness(CGFloat brightness);
    NSInteger userInterfaceStyle() const { return m_userInterfaceStyle; }
    void setUserInterfaceStyle(NSInteger style) { m_userInterfaceStyle = style; }

    // Test face: a fresh main screen.
    static void resetMainScreen();

private:
    CGRect m_bounds { { 0, 0 }, { 390, 844 } };
    CGFloat m_scale { 3 };
    CGFloat m_brightness { 0.5 };
    NSInteger m_userInterfaceStyle { UIUserInterfaceStyleLight };
};

}
