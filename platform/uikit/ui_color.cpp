/*
 * Builds immutable colours from components clamped to 0..1 and registers the class's methods for
 * dynamic send. A dynamic colour is an ordinary colour that holds the light components plus a
 * second, plain colour in m_dark for the dark style. colorWithDynamicProvider builds one by asking
 * the provider for both styles up front. resolvedColorWithUserInterfaceStyle,
 * colorWithAlphaComponent and isEqual each branch on whether m_dark is set. The semantic colours
 * are made either from fixed colours or from byte components given per style.
 */
#include "platform/uikit/ui_color.h"

#include "platform/objc/block.h"
#include "platform/objc/class_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace uikit {

namespace {

// NaN would pass through std::clamp unchanged, so it becomes 0 first; otherwise 1.4 gives 1 and
// -0.2 gives 0.
CGFloat clamp01(CGFloat v)
{
    return std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0);
}

// Rounds to the nearest 8-bit step: 0.5 gives 127.5, rounded to 128, and 2/3 gives 170. Components
// are already clamped, so the result stays within 0..255.
std::uint32_t byte(CGFloat v)
{
    return static_cast<std::uint32_t>(std::lround(v * 255));
}

}

OBJC_DEFINE_CLASS(UIColor)

void UIColor::defineMethods(objc::ClassBuilder<UIColor>& b)
{
    b.classMethod("colorWithRed:green:blue:alpha:", &UIColor::colorWithRed);
    b.classMethod("colorWithWhite:alpha:", &UIColor::colorWithWhite);
    b.classMethod("whiteColor", &UIColor::whiteColor);
    b.classMethod("blackColor", &UIColor::blackColor);
    b.classMethod("clearColor", &UIColor::clearColor);
    b.classMethod("redColor", &UIColor::redColor);
    b.classMethod("greenColor", &UIColor::greenColor);
    b.classMethod("blueColor", &UIColor::blueColor);
    b.classMethod("grayColor", &UIColor::grayColor);
    b.classMethod("lightGrayColor", &UIColor::lightGrayColor);
    b.classMethod("labelColor", &UIColor::labelColor);
    b.classMethod("darkTextColor", &UIColor::darkTextColor);
    b.classMethod("systemBackgroundColor", &UIColor::systemBackgroundColor);
    b.classMethod("secondaryLabelColor", &UIColor::secondaryLabelColor);
    b.classMethod("placeholderTextColor", &UIColor::placeholderTextColor);
    b.classMethod("separatorColor", &UIColor::separatorColor);
    b.classMethod("systemFillColor", &UIColor::systemFillColor);
    b.classMethod("systemBlueColor", &UIColor::systemBlueColor);
    b.classMethod("systemRedColor", &UIColor::systemRedColor);
    b.classMethod("colorWithDynamicProvider:", &UIColor::colorWithDynamicProvider);
    b.method("resolvedColorWithUserInterfaceStyle:", &UIColor::resolvedColorWithUserInterfaceStyle);
    b.method("colorWithAlphaComponent:", &UIColor::colorWithAlphaComponent);
}

// Components are clamped here, so every colour made through this constructor, the helpers below
// included, keeps them in 0..1.
UIColor::UIColor(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
    : m_red(clamp01(red))
    , m_green(clamp01(green))
    , m_blue(clamp01(blue))
    , m_alpha(clamp01(alpha))
{
}

Ref<UIColor> UIColor::colorWithRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
{
    return objc::make<UIColor>(red, green, blue, alpha);
}

Ref<UIColor> UIColor::colorWithWhite(CGFloat white, CGFloat alpha) { return colorWithRed(white, white, white, alpha); }
Ref<UIColor> UIColor::whiteColor() { return colorWithWhite(1, 1); }
Ref<UIColor> UIColor::blackColor() { return colorWithWhite(0, 1); }
Ref<UIColor> UIColor::clearColor() { return colorWithWhite(0, 0); }
Ref<UIColor> UIColor::redColor() { return colorWithRed(1, 0, 0, 1); }
Ref<UIColor> UIColor::greenColor() { return colorWithRed(0, 1, 0, 1); }
Ref<UIColor> UIColor::blueColor() { return colorWithRed(0, 0, 1, 1); }
Ref<UIColor> UIColor::grayColor() { return colorWithWhite(0.5, 1); }

Ref<UIColor> UIColor::lightGrayColor() { return colorWithWhite(2.0 / 3.0, 1); }

Ref<UIColor> UIColor::labelColor()
{
    // Built through the provider, so the result is dynamic: black in the light style and white in
    // the dark.
    return colorWithDynamicProvider([](NSInteger style) { return style == UIUserInterfaceStyleDark ? whiteColor() : blackColor(); });
}

Ref<UIColor> UIColor::darkTextColor() { return blackColor(); }

Ref<UIColor> UIColor::systemBackgroundColor()
{
    return colorWithDynamicProvider([](NSInteger style) { return style == UIUserInterfaceStyleDark ? blackColor() : whiteColor(); });
}

namespace {

// A semantic colour from its light and dark components, in bytes as the platform lists them.
Ref<UIColor> lightAndDark(std::uint8_t const (&light)[3], CGFloat lightAlpha, std::uint8_t const (&dark)[3], CGFloat darkAlpha)
{
    // Capturing by reference is enough because colorWithDynamicProvider calls the provider
    // straight away, before this function returns.
    return UIColor::colorWithDynamicProvider([&](NSInteger style) {
        bool const isDark = style == UIUserInterfaceStyleDark;
        auto const& c = isDark ? dark : light;
        // Bytes become components by dividing by 255, so 255 gives 1 and 0 gives 0.
        return UIColor::colorWithRed(c[0] / 255.0, c[1] / 255.0, c[2] / 255.0, isDark ? darkAlpha : lightAlpha);
    });
}

}

Ref<UIColor> UIColor::secondaryLabelColor() { return lightAndDark({ 60, 60, 67 }, 0.6, { 235, 235, 245 }, 0.6); }
Ref<UIColor> UIColor::placeholderTextColor() { return lightAndDark({ 60, 60, 67 }, 0.3, { 235, 235, 245 }, 0.3); }
Ref<UIColor> UIColor::separatorColor() { return lightAndDark({ 60, 60, 67 }, 0.29, { 84, 84, 88 }, 0.6); }
Ref<UIColor> UIColor::systemFillColor() { return lightAndDark({ 120, 120, 128 }, 0.2, { 120, 120, 128 }, 0.36); }
Ref<UIColor> UIColor::systemBlueColor() { return lightAndDark({ 0, 122, 255 }, 1, { 10, 132, 255 }, 1); }
Ref<UIColor> UIColor::systemRedColor() { return lightAndDark({ 255, 59, 48 }, 1, { 255, 69, 58 }, 1); }

Ref<UIColor> UIColor::colorWithDynamicProvider(std::function<Ref<UIColor>(NSInteger style)> const& provider)
{
    // The provider is asked for light first, then dark. An empty std::function is never called.
    auto light = provider ? provider(UIUserInterfaceStyleLight) : nullptr;
    auto dark = provider ? provider(UIUserInterfaceStyleDark) : nullptr;
    // If either style gets no answer, the result is clearColor, a plain transparent colour rather
    // than a dynamic one.
    if (!light || !dark)
        return clearColor();
    // The plain components are copied from the light answer, so a dynamic light answer contributes
    // only its light components.
    auto color = colorWithRed(light->m_red, light->m_green, light->m_blue, light->m_alpha);
    // The dark answer is resolved for the dark style, so a dynamic answer gives up its dark colour
    // and dynamic colours do not nest.
    color->m_dark = dark->resolvedColorWithUserInterfaceStyle(UIUserInterfaceStyleDark);
    return color;
}

Ref<UIColor> UIColor::colorWithAlphaComponent(CGFloat alpha) const
{
    // The new alpha is clamped by the constructor like any component, so 1.5 becomes 1.
    auto color = colorWithRed(m_red, m_green, m_blue, alpha);
    if (m_dark)
        color->m_dark = m_dark->colorWithAlphaComponent(alpha);
    return color;
}

Ref<UIColor> UIColor::resolvedColorWithUserInterfaceStyle(NSInteger style) const
{
    // Only a dynamic colour asked for the dark style returns its stored dark colour, and that
    // object is shared, not copied.
    if (m_dark && style == UIUserInterfaceStyleDark)
        return m_dark;
    if (!m_dark)
        return Ref<UIColor>(const_cast<UIColor*>(this));
    // A dynamic colour asked for the light style, or for any other style value, gives a new plain
    // colour of its light components, with no m_dark.
    return colorWithRed(m_red, m_green, m_blue, m_alpha);
}

std::uint32_t UIColor::rgba8() const
{
    // Packs the rounded bytes from high to low: redColor gives 0xFF0000FF and grayColor gives
    // 0x808080FF.
    return byte(m_red) << 24 | byte(m_green) << 16 | byte(m_blue) << 8 | byte(m_alpha);
}

std::string UIColor::description() const
{
    char text[128];
    // %g drops trailing zeros, so redColor reads "UIColor RGBA 1 0 0 1".
    std::snprintf(text, sizeof text, "UIColor RGBA %g %g %g %g", m_red, m_green, m_blue, m_alpha);
    return text;
}

bool UIColor::isEqual(NSObject const* other) const
{
    // A null or non-colour object fails the cast and so compares unequal.
    auto const* color = dynamic_cast<UIColor const*>(other);
    if (!color || color->m_red != m_red || color->m_green != m_green || color->m_blue != m_blue || color->m_alpha != m_alpha)
        return false;
    // A plain colour equals only a plain colour. Two dynamic colours must also have equal dark
    // sides.
    if (!m_dark || !color->m_dark)
        return !m_dark && !color->m_dark;
    return m_dark->isEqual(color->m_dark.get());
}

std::size_t UIColor::hash() const
{
    // Hashes the 8-bit packing, which ignores the dark side. Equal colours have equal components
    // and therefore equal hashes.
    return std::hash<std::uint32_t>()(rgba8());
}

}
