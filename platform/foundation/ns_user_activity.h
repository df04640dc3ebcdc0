/*
 * Declares the activity object. The type is set at construction or by initWithActivityType, and
 * the title, URL and info dictionary are stored values whose setters replace them.
 */
#pragma once

// A user activity handed to the application to continue (a universal link, a handoff).
// Threading: main thread only.

#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_url.h"
#include "platform/objc/object.h"

#include <string>

namespace foundation {

// The constant's value is its own name.
inline constexpr char const* NSUserActivityTypeBrowsingWeb = "NSUserActivityTypeBrowsingWeb";

class NSUserActivity : public NSObject {
    OBJC_CLASS(NSUserActivity, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<NSUserActivity>&);
    NSUserActivity() = default;
    explicit NSUserActivity(std::string activityType) : m_activityType(std::move(activityType)) { }

    // Answers the receiver itself, after replacing any type it held.
    Ref<NSUserActivity> initWithActivityType(std::string const& activityType);

    std::string const& activityType() const { return m_activityType; }
    std::string const& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    // Null until a URL is set.
    Ref<NSURL> webpageURL() const { return m_webpageURL; }
    void setWebpageURL(Ref<NSURL> url) { m_webpageURL = std::move(url); }
    // Null until a dictionary is set.
    Ref<foundation::NSDictionary> userInfo() const { return m_userInfo; }
    void setUserInfo(Ref<foundation::NSDictionary> info) { m_userInfo = std::move(info); }

private:
    // Empty for an object built with the default constructor and not yet initialised.
    std::string m_activityType;
    std::string m_title;
    Ref<NSURL> m_webpageURL;
    Ref<foundation::NSDictionary> m_userInfo;
};

}
