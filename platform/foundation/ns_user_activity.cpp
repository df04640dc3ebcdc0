/*
 * Registers the activity's selectors. activityType can only be read, while title, webpageURL and
 * userInfo are read-write properties.
 */
#include "platform/foundation/ns_user_activity.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"

namespace foundation {

OBJC_DEFINE_CLASS(NSUserActivity)

void NSUserActivity::defineMethods(objc::ClassBuilder<NSUserActivity>& b)
{
    b.method("initWithActivityType:", &NSUserActivity::initWithActivityType);
    b.method("activityType", &NSUserActivity::activityType);
    b.property("title", &NSUserActivity::title, &NSUserActivity::setTitle);
    b.property("webpageURL", &NSUserActivity::webpageURL, &NSUserActivity::setWebpageURL);
    b.property("userInfo", &NSUserActivity::userInfo, &NSUserActivity::setUserInfo);
}

// Overwrites the type on an object that is already allocated and answers that same object, as an
// init method does.
Ref<NSUserActivity> NSUserActivity::initWithActivityType(std::string const& activityType)
{
    m_activityType = activityType;
    return Ref<NSUserActivity>(this);
}

}
