/*
 * A plain value holder for a home-screen quick action. The default constructor leaves every string
 * empty and userInfo null, and the two-argument constructor moves type and title in. The getters
 * return const references into the item, so a caller that keeps one across a later setter call
 * must copy it.
 */
#pragma once

// A home-screen quick action: its type, titles and user info.
// Threading: main thread only.

#include "platform/foundation/ns_dictionary.h"
#include "platform/objc/object.h"

#include <string>

namespace uikit {

class UIApplicationShortcutItem : public NSObject {
    OBJC_CLASS(UIApplicationShortcutItem, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<UIApplicationShortcutItem>&);
    UIApplicationShortcutItem() = default;
    UIApplicationShortcutItem(std::string type, std::string localizedTitle)
        : m_type(std::move(type))
        , m_localizedTitle(std::move(localizedTitle))
    {
    }

    Ref<UIApplicationShortcutItem> initWithTypeLocalizedTitle(std::string const& type, std::string const& localizedTitle);

    std::string const& type() const { return m_type; }
    std::string const& localizedTitle() const { return m_localizedTitle; }
    std::string const& localizedSubtitle() const { return m_localizedSubtitle; }
    // Takes the subtitle by value and moves it in, so a caller passing a temporary pays for no
    // extra copy.
    void setLocalizedSubtitle(std::string subtitle) { m_localizedSubtitle = std::move(subtitle); }
    // Returns a second reference to the same dictionary rather than a copy, so changes made
    // through it show in the item.
    Ref<foundation::NSDictionary> userInfo() const { return m_userInfo; }
    void setUserInfo(Ref<foundation::NSDictionary> info) { m_userInfo = std::move(info); }

private:
    std::string m_type;
    std::string m_localizedTitle;
    std::string m_localizedSubtitle;
    Ref<foundation::NSDictionary> m_userInfo;
};

}
