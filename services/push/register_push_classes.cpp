/*
 * Registers the user-notification classes first, then TGPush, the icon loader and TGPushServer
 * with the class registry. It also adds TGPush::resetProcessState to foundation's reset list, so
 * the process-wide push variables and permission strings can be returned to their initial values.
 */
#include "services/push/register_push_classes.h"

#include "platform/objc/registry.h"
#include "services/push/local_notification_icon.h"
#include "services/push/tg_push.h"
#include "services/push/tg_push_server.h"
#include "platform/foundation/stand_in_resets.h"
#include "platform/usernotifications/register_usernotifications_classes.h"

namespace services {

void registerPushClasses()
{
    usernotifications::registerUserNotificationsClasses();
    objc::registerClass<TGPush>();
    objc::registerClass<services::push::LocalNotificationIconLoad>();
    objc::registerClass<TGPushServer>();
    foundation::addStandInReset(&TGPush::resetProcessState);
}

}
