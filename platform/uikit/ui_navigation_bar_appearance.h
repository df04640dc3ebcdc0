#pragma once

// How a navigation bar looks, as a value set on the bar for each of its states (standard,
// compact, scroll edge, compact scroll edge): a background colour, the colour of the hairline
// under the bar (clear: none), the title's text attributes (font, foreground colour) and the
// appearances of its plain, done and back buttons, each with the text attributes of its
// normal state. A bar with a standard appearance draws by it instead of its bar tint colour
// and title attributes.
//
// Threading: main thread only.

#include "platform/foundation/ns_dictionary.h"
#include "platform/uikit/ui_color.h"

namespace uikit {

class UIBarButtonItemStateAppearance : public NSObject {
    OBJC_CLASS(UIBarButtonItemStateAppearance, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<UIBarButtonItemStateAppearance>&);
    Ref<foundation::NSDictionary> titleTextAttributes() const { return m_titleTextAttributes; }
    void setTitleTextAttributes(Ref<foundation::NSDictionary> attributes) { m_titleTextAttributes = std::move(attributes); }

private:
    Ref<foundation::NSDictionary> m_titleTextAttributes;
};

class UIBarButtonItemAppearance : public NSObject {
    OBJC_CLASS(UIBarButtonItemAppearance, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<UIBarButtonItemAppearance>&);
    // "initWithStyle:": the style is the bar button item's; all look alike here.
    Ref<UIBarButtonItemAppearance> initWithStyle(NSInteger) { return Ref<UIBarButtonItemAppearance>(this); }
    Ref<UIBarButtonItemStateAppearance> normal() const { return m_normal; }

private:
    Ref<UIBarButtonItemStateAppearance> m_normal { objc::make<UIBarButtonItemStateAppearance>() };
};

class UINavigationBarAppearance : public NSObject {
    OBJC_CLASS(UINavigationBarAppearance, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<UINavigationBarAppearance>&);
    UINavigationBarAppearance();

    // Opaque: the system background, a hairline; transparent: neither.
    void configureWithOpaqueBackground();
    void configureWithDefaultBackground();
    void configureWithTransparentBackground();

    Ref<UIColor> backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(Ref<UIColor> color) { m_backgroundColor = std::move(color); }
    Ref<UIColor> shadowColor() const { return m_shadowColor; }
    void setShadowColor(Ref<UIColor> color) { m_shadowColor = std::move(color); }
    Ref<foundation::NSDictionary> titleTextAttributes() const { return m_titleTextAttributes; }
    void setTitleTextAttributes(Ref<foundation::NSDictionary> attributes) { m_titleTextAttributes = std::move(attributes); }
    Ref<UIBarButtonItemAppearance> buttonAppearance() const { return m_buttonAppearance; }
    void setButtonAppearance(Ref<UIBarButtonItemAppearance> appearance) { m_buttonAppearance = std::move(appearance); }
    Ref<UIBarButtonItemAppearance> doneButtonAppearance() const { return m_doneButtonAppearance; }
    void setDoneButtonAppearance(Ref<UIBarButtonItemAppearance> appearance) { m_doneButtonAppearance = std::move(appearance); }
    Ref<UIBarButtonItemAppearance> backButtonAppearance() const { return m_backButtonAppearance; }
    void setBackButtonAppearance(Ref<UIBarButtonItemAppearance> appearance) { m_backButtonAppearance = std::move(appearance); }

private:
    Ref<UIColor> m_backgroundColor;
    Ref<UIColor> m_shadowColor;
    Ref<foundation::NSDictionary> m_titleTextAttributes;
    Ref<UIBarButtonItemAppearance> m_buttonAppearance;
    Ref<UIBarButtonItemAppearance> m_doneButtonAppearance;
    Ref<UIBarButtonItemAppearance> m_backButtonAppearance;
};

}
