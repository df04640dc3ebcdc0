/*
 * Registers the three appearance classes with the runtime, exposing their accessors by selector,
 * and sets up a new navigation bar appearance. Each configure method overwrites only the
 * background and shadow colours, so title attributes and button appearances stay as they were. The
 * default background is a light white at 0.8 alpha, the opaque one the same white at full alpha,
 * both with a faint black hairline; the transparent one clears both colours, so the bar draws no
 * hairline.
 */
#include "platform/uikit/ui_navigation_bar_appearance.h"

#include "platform/objc/class_builder.h"

namespace uikit {

OBJC_DEFINE_CLASS(UIBarButtonItemStateAppearance)
OBJC_DEFINE_CLASS(UIBarButtonItemAppearance)
OBJC_DEFINE_CLASS(UINavigationBarAppearance)

void UIBarButtonItemStateAppearance::defineMethods(objc::ClassBuilder<UIBarButtonItemStateAppearance>& b)
{
    b.property("titleTextAttributes", &UIBarButtonItemStateAppearance::titleTextAttributes,
        &UIBarButtonItemStateAppearance::setTitleTextAttributes);
}

void UIBarButtonItemAppearance::defineMethods(objc::ClassBuilder<UIBarButtonItemAppearance>& b)
{
    // initWithStyle: ignores its style and answers the receiver itself, so each style gives the
    // same button appearance.
    b.method("initWithStyle:", &UIBarButtonItemAppearance::initWithStyle);
    b.method("normal", &UIBarButtonItemAppearance::normal);
}

void UINavigationBarAppearance::defineMethods(objc::ClassBuilder<UINavigationBarAppearance>& b)
{
    b.method("configureWithOpaqueBackground", &UINavigationBarAppearance::configureWithOpaqueBackground);
    b.method("configureWithDefaultBackground", &UINavigationBarAppearance::configureWithDefaultBackground);
    b.method("configureWithTransparentBackground", &UINavigationBarAppearance::configureWithTransparentBackground);
    b.property("backgroundColor", &UINavigationBarAppearance::backgroundColor, &UINavigationBarAppearance::setBackgroundColor);
    b.property("shadowColor", &UINavigationBarAppearance::shadowColor, &UINavigationBarAppearance::setShadowColor);
    b.property("titleTextAttributes", &UINavigationBarAppearance::titleTextAttributes,
        &UINavigationBarAppearance::setTitleTextAttributes);
    b.property("buttonAppearance", &UINavigationBarAppearance::buttonAppearance, &UINavigationBarAppearance::setButtonAppearance);
    b.property("doneButtonAppearance", &UINavigationBarAppearance::doneButtonAppearance,
        &UINavigationBarAppearance::setDoneButtonAppearance);
    b.property("backButtonAppearance", &UINavigationBarAppearance::backButtonAppearance,
        &UINavigationBarAppearance::setBackButtonAppearance);
}

// Each new appearance makes its own three button appearances, so changing one's normal attributes
// leaves other appearances alone unless a setter later shares one between them.
UINavigationBarAppearance::UINavigationBarAppearance()
    : m_buttonAppearance(objc::make<UIBarButtonItemAppearance>())
    , m_doneButtonAppearance(objc::make<UIBarButtonItemAppearance>())
    , m_backButtonAppearance(objc::make<UIBarButtonItemAppearance>())
{
    // Called last, so a fresh appearance already has the default translucent background and a
    // hairline before any configure call.
    configureWithDefaultBackground();
}

void UINavigationBarAppearance::configureWithOpaqueBackground()
{
    m_backgroundColor = UIColor::colorWithWhite(0.97, 1);
    m_shadowColor = UIColor::colorWithWhite(0, 0.3);
}

void UINavigationBarAppearance::configureWithDefaultBackground()
{
    m_backgroundColor = UIColor::colorWithWhite(0.97, 0.8);
    m_shadowColor = UIColor::colorWithWhite(0, 0.3);
}

void UINavigationBarAppearance::configureWithTransparentBackground()
{
    m_backgroundColor = UIColor::clearColor();
    m_shadowColor = UIColor::clearColor();
}

}
