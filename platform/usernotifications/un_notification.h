#pragma once

// A notification and what it is made of: its content (texts, user info, category), its trigger
// (a remote push, or a time interval for a local one), the request that names it, the
// notification as delivered, and the user's response to it.
//
// Plain objects, made and read on the main thread.

#include "platform/foundation/ns_integer.h"
#include "platform/foundation/value.h"
#include "platform/objc/object.h"
#include "platform/usernotifications/un_notification_attachment.h"

#include <string>
#include <vector>

namespace usernotifications {

using foundation::NSInteger;

class UNNotificationContent : public NSObject {
    OBJC_CLASS(UNNotificationContent, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<UNNotificationContent>&);
    UNNotificationContent() = default;

    // An aps dictionary's alert as the system shows it: its title and body (a text alert is
    // the body), the whole payload as user info.
    static Ref<UNNotificationContent> fromRemotePayload(foundation::Value const& payload);

    std::string const& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    std::string const& subtitle() const { return m_subtitle; }
    void setSubtitle(std::string subtitle) { m_subtitle = std::move(subtitle); }
    std::string const& body() const { return m_body; }
    void setBody(std::string body) { m_body = std::move(body); }
    std::string const& categoryIdentifier() const { return m_category; }
    void setCategoryIdentifier(std::string category) { m_category = std::move(category); }
    // A dictionary (null when none).
    foundation::Value const& userInfo() const { return m_userInfo; }
    void setUserInfo(foundation::Value info) { m_userInfo = std::move(info); }
    // Boxed, for dynamic send.
    Ref<NSObject> userInfoObject() const;
    // No sound unless set (the default sound).
    bool hasSound() const { return m_sound; }
    void setSound(bool sound) { m_sound = sound; }
    std::vector<Ref<UNNotificationAttachment>> const& attachments() const { return m_attachments; }
    void setAttachments(std::vector<Ref<UNNotificationAttachment>> attachments) { m_attachments = std::move(attachments); }

private:
    std::string m_title;
    std::string m_subtitle;
    std::string m_body;
    std::string m_category;
    foundation::Value m_userInfo;
    bool m_sound { false };
    std::vector<Ref<UNNotificationAttachment>> m_attachments;
};

class UNNotificationTrigger : public NSObject {
    OBJC_CLASS(UNNotificationTrigger, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<UNNotificationTrigger>&) { }
    UNNotificationTrigger() = default;
    bool repeats() const { return m_repeats; }

protected:
    bool m_repeats { false };
};

// The trigger of a notification that came from the remote service.
class UNPushNotificationTrigger : public UNNotificationTrigger {
    OBJC_CLASS(UNPushNotificationTrigger, UNNotificationTrigger)
public:
    static void defineMethods(objc::ClassBuilder<UNPushNotificationTrigger>&) { }
    UNPushNotificationTrigger() = default;
};

class UNTimeIntervalNotificationTrigger : public UNNotificationTrigger {
    OBJC_CLASS(UNTimeIntervalNotificationTrigger, UNNotificationTrigger)
public:
    static void defineMethods(objc::ClassBuilder<UNTimeIntervalNotificationTrigger>&);
    UNTimeIntervalNotificationTrigger() = default;
    // "triggerWithTimeInterval:repeats:"; the interval is in seconds of the main loop's clock.
    // Null for an interval that is not positive, which the device refuses.
    static Ref<UNTimeIntervalNotificationTrigger> triggerWithTimeInterval(double seconds, bool repeats);
    double timeInterval() const { return m_interval; }

private:
    double m_interval { 0 };
};

class UNNotificationRequest : public NSObject {
    OBJC_CLASS(UNNotificationRequest, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<UNNotificationRequest>&);
    UNNotificationRequest() = default;
    // "requestWithIdentifier:content:trigger:"; a null trigger delivers at once.
    static Ref<UNNotificationRequest> requestWithIdentifier(std::string identifier, Ref<UNNotificationContent> content,
        Ref<UNNotificationTrigger> trigger);

    std::string const& identifier() const { return m_identifier; }
    Ref<UNNotificationContent> content() const { return m_content; }
    Ref<UNNotificationTrigger> trigger() const { return m_trigger; }

private:
    std::string m_identifier;
    Ref<UNNotificationContent> m_content;
    Ref<UNNotificationTrigger> m_trigger;
};

class UNNotification : public NSObject {
    OBJC_CLASS(UNNotification, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<UNNotification>&);
    UNNotification() = default;
    static Ref<UNNotification> create(Ref<UNNotificationRequest> request, double date);

    Ref<UNNotificationRequest> request() const { return m_request; }
    // Seconds on the main loop's clock.
    double date() const { return m_date; }

private:
    Ref<UNNotificationRequest> m_request;
    double m_date { 0 };
};

inline constexpr char UNNotificationDefaultActionIdentifier[] = "UNNotificationDefaultActionIdentifier";

class UNNotificationResponse : public NSObject {
    OBJC_CLASS(UNNotificationResponse, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<UNNotificationResponse>&);
    UNNotificationResponse() = default;
    static Ref<UNNotificationResponse> create(Ref<UNNotification> notification, std::string actionIdentifier);

    Ref<UNNotification> notification() const { return m_notification; }
    std::string const& actionIdentifier() const { return m_action; }

private:
    Ref<UNNotification> m_notification;
    std::string m_action;
};

}
