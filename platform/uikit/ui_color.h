#pragma once

// An immutable colour: red, green, blue and alpha components in 0..1 (clamped when made).
// Two colours are equal when their components are. Safe to share between threads.
//
// A dynamic colour has a second set of components for the dark interface style; its plain
// components are the light ones. Drawing resolves it by the style of the view's window. The
// semantic colours (labelColor, systemBackgroundColor, ...) are dynamic as the platform's are.

#include "platform/objc/geometry.h"
#include "platform/objc/object.h"
#include "platform/uikit/ui_types.h"

#include <cstdint>
#include <functional>
#include <string>

namespace uikit {

class UIColor : public NSObject {
    OBJC_CLASS(UIColor, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<UIColor>&);

    static Ref<UIColor> colorWithRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
    static Ref<UIColor> colorWithWhite(CGFloat white, CGFloat alpha);
    static Ref<UIColor> whiteColor();
    static Ref<UIColor> blackColor();
    static Ref<UIColor> clearColor();
    static Ref<UIColor> redColor();
    static Ref<UIColor> greenColor();
    static Ref<UIColor> blueColor();
    static Ref<UIColor> grayColor();
    static Ref<UIColor> lightGrayColor();
    // Semantic colours.
    static Ref<UIColor> labelColor();
    static Ref<UIColor> darkTextColor();
    static Ref<UIColor> systemBackgroundColor();
    static Ref<UIColor> secondaryLabelColor();
    static Ref<UIColor> placeholderTextColor();
    static Ref<UIColor> separatorColor();
    // The fill of thin and small shapes (a wheel's selection band).
    static Ref<UIColor> systemFillColor();
    static Ref<UIColor> systemBlueColor();
    static Ref<UIColor> systemRedColor();
    // The provider is asked once for each style (UIUserInterfaceStyleLight and ...Dark).
    static Ref<UIColor> colorWithDynamicProvider(std::function<Ref<UIColor>(NSInteger style)> const& provider);

    // Transparent black, as an unset colour draws.
    UIColor() = default;
    UIColor(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);

    CGFloat red() const { return m_red; }
    CGFloat green() const { return m_green; }
    CGFloat blue() const { return m_blue; }
    CGFloat alpha() const { return m_alpha; }
    Ref<UIColor> colorWithAlphaComponent(CGFloat alpha) const;
    bool isDynamic() const { return static_cast<bool>(m_dark); }
    // The plain colour for an interface style; a plain colour answers itself.
    Ref<UIColor> resolvedColorWithUserInterfaceStyle(NSInteger style) const;

    // 0xRRGGBBAA, each component rounded to 8 bits.
    std::uint32_t rgba8() const;

    std::string description() const override;
    bool isEqual(NSObject const* other) const override;
    std::size_t hash() const override;

private:
    CGFloat m_red { 0 };
    CGFloat m_green { 0 };
    CGFloat m_blue { 0 };
    CGFloat m_alpha { 0 };
    Ref<UIColor> m_dark;
};

}
