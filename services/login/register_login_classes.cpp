/*
 * Registers the login plugin class and the service base class with the class registry.
 */
#include "services/login/register_login_classes.h"

#include "platform/objc/registry.h"
#include "services/login/tg_oauth.h"
#include "services/login/tg_oauth_manager.h"

namespace services {

void registerLoginClasses()
{
    objc::registerClass<TGOauth>();
    objc::registerClass<TGOauthManager>();
}

}
