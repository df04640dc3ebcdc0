/*
 * Makes NSHTTPCookie and NSHTTPCookieStorage known to the runtime's registry, so each can be found
 * by name.
 */
#include "platform/network/register_network_classes.h"

#include "platform/network/ns_http_cookie.h"
#include "platform/network/ns_http_cookie_storage.h"
#include "platform/objc/registry.h"

namespace network {

void registerNetworkClasses()
{
    objc::registerClass<NSHTTPCookie>();
    objc::registerClass<NSHTTPCookieStorage>();
}

}
