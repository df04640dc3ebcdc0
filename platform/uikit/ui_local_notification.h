#pragma once

// A local notification of the older kind: texts, user info and when it fires, scheduled with
// the application (UIApplication scheduleLocalNotification:).
//
// Plain object, made and read on the main thread.

#include "platform/foundation/value.h"
#include "platform/objc/object.h"

#include <string>

namespace uikit {

class UILocalNotification : public NSObject {
    OBJC_CLASS(UILocalNotification, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<UILocalNotification>&);
    UILocalNotification() = default;

    // Seconds on the main loop's clock; 0 (or a time past) fires at once.
    double fireDate() const { return m_fireDate; }
    void setFireDate(double date) { m_fireDate = date; }
    std::string const& alertTitle() const { return m_title; }
    void setAlertTitle(std::string title) { m_title = std::move(title); }
    std::string const& alertBody() const { return m_body; }
    void setAlertBody(std::string body) { m_body = std::move(body); }
    std::string const& category() const { return m_category; }
    void setCategory(std::string category) { m_category = std::move(category); }
    // A dictionary, or null.
    foundation::Value const& userInfo() const { return m_userInfo; }
    void setUserInfo(foundation::Value info) { m_userInfo = std::move(info); }

private:
    double m_fireDate { 0 };
    std::string m_title;
    std::string m_body;
    std::string m_category;
    foundation::Value m_userInfo;
};

}
