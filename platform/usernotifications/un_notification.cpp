/*
 * Defines the notification value classes and binds their selectors. It also holds their factories:
 * content built from a remote payload, time-interval triggers, requests, delivered notifications
 * and responses. Each factory makes an object with objc::make and fills its private fields
 * directly. Apart from the parsing in fromRemotePayload, the factories store what they are given,
 * with two exceptions: a request falls back to empty content, and a trigger refuses a non-positive
 * interval.
 */
#include "platform/usernotifications/un_notification.h"

#include "platform/foundation/boxing.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"

namespace usernotifications {

OBJC_DEFINE_CLASS(UNNotificationContent)
OBJC_DEFINE_CLASS(UNNotificationTrigger)
OBJC_DEFINE_CLASS(UNPushNotificationTrigger)
OBJC_DEFINE_CLASS(UNTimeIntervalNotificationTrigger)
OBJC_DEFINE_CLASS(UNNotificationRequest)
OBJC_DEFINE_CLASS(UNNotification)
OBJC_DEFINE_CLASS(UNNotificationResponse)

void UNNotificationContent::defineMethods(objc::ClassBuilder<UNNotificationContent>& b)
{
    b.method("title", &UNNotificationContent::title);
    b.method("subtitle", &UNNotificationContent::subtitle);
    b.method("body", &UNNotificationContent::body);
    b.method("categoryIdentifier", &UNNotificationContent::categoryIdentifier);
    // The "userInfo" selector is bound to userInfoObject rather than userInfo, so senders get an
    // object.
    b.method("userInfo", &UNNotificationContent::userInfoObject);
}

Ref<UNNotificationContent> UNNotificationContent::fromRemotePayload(foundation::Value const& payload)
{
    auto content = objc::make<UNNotificationContent>();
    // An alert that is neither a string nor a dictionary sets no text.
    auto const& alert = payload["aps"]["alert"];
    // For example, {"aps":{"alert":"Hi"}} gives body "Hi" with an empty title and subtitle.
    if (alert.isString()) {
        content->setBody(alert.asString());
    } else if (alert.isDictionary()) {
        // Each key is taken only when it is a string; keys of other types are skipped.
        if (alert["title"].isString())
            content->setTitle(alert["title"].asString());
        if (alert["subtitle"].isString())
            content->setSubtitle(alert["subtitle"].asString());
        if (alert["body"].isString())
            content->setBody(alert["body"].asString());
    }
    if (payload["aps"]["category"].isString())
        content->setCategoryIdentifier(payload["aps"]["category"].asString());
    // The whole payload, aps included, becomes the user info, not just the custom keys.
    content->setUserInfo(payload);
    return content;
}

Ref<NSObject> UNNotificationContent::userInfoObject() const
{
    // A null value gives nil rather than a boxed null.
    return m_userInfo.isNull() ? nullptr : foundation::box(m_userInfo);
}

void UNTimeIntervalNotificationTrigger::defineMethods(objc::ClassBuilder<UNTimeIntervalNotificationTrigger>& b)
{
    b.classMethod("triggerWithTimeInterval:repeats:", &UNTimeIntervalNotificationTrigger::triggerWithTimeInterval);
    b.method("timeInterval", &UNTimeIntervalNotificationTrigger::timeInterval);
}

Ref<UNTimeIntervalNotificationTrigger> UNTimeIntervalNotificationTrigger::triggerWithTimeInterval(double seconds, bool repeats)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    // For example, 0.0 or -5 gives null, while 0.5 gives a trigger.
    if (!(seconds > 0))
        return nullptr;
    auto trigger = objc::make<UNTimeIntervalNotificationTrigger>();
    trigger->m_interval = seconds;
    // repeats is kept in the base class's protected field, which repeats() reads.
    trigger->m_repeats = repeats;
    return trigger;
}

void UNNotificationRequest::defineMethods(objc::ClassBuilder<UNNotificationRequest>& b)
{
    b.classMethod("requestWithIdentifier:content:trigger:", &UNNotificationRequest::requestWithIdentifier);
    b.method("identifier", &UNNotificationRequest::identifier);
    b.method("content", &UNNotificationRequest::content);
    b.method("trigger", &UNNotificationRequest::trigger);
}

Ref<UNNotificationRequest> UNNotificationRequest::requestWithIdentifier(std::string identifier, Ref<UNNotificationContent> content,
    Ref<UNNotificationTrigger> trigger)
{
    auto request = objc::make<UNNotificationRequest>();
    request->m_identifier = std::move(identifier);
    // Null content is replaced by fresh empty content, so requests made here always have content.
    // A null trigger is stored as is.
    request->m_content = content ? std::move(content) : objc::make<UNNotificationContent>();
    request->m_trigger = std::move(trigger);
    return request;
}

void UNNotification::defineMethods(objc::ClassBuilder<UNNotification>& b)
{
    b.method("request", &UNNotification::request);
}

Ref<UNNotification> UNNotification::create(Ref<UNNotificationRequest> request, double date)
{
    auto notification = objc::make<UNNotification>();
    notification->m_request = std::move(request);
    // The date is whatever the caller passes; the centre passes the main loop's current time.
    notification->m_date = date;
    return notification;
}

void UNNotificationResponse::defineMethods(objc::ClassBuilder<UNNotificationResponse>& b)
{
    b.method("notification", &UNNotificationResponse::notification);
    b.method("actionIdentifier", &UNNotificationResponse::actionIdentifier);
}

Ref<UNNotificationResponse> UNNotificationResponse::create(Ref<UNNotification> notification, std::string actionIdentifier)
{
    auto response = objc::make<UNNotificationResponse>();
    response->m_notification = std::move(notification);
    response->m_action = std::move(actionIdentifier);
    return response;
}

}
