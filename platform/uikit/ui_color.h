#pragma once

// An immutable colour: red, green, blue and alpha components in 0..1 (clamped when made).
// Two colours are equal when their components are. Safe to share between threads.

#include "platform/objc/geometry.h"
#include "platform/objc/object.h"

#include <cstdint>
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

    // Transparent black, as an unset colour draws.
    UIColor() = default;
    UIColor(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);

    CGFloat red() const { return m_red; }
    CGFloat green() const { return m_green; }
    CGFloat blue() const { return m_blue; }
    CGFloat alpha() const { return m_alpha; }
    Ref<UIColor> colorWithAlphaComponent(CGFloat alpha) const;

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
};

}
