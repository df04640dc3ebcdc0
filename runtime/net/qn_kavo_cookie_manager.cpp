/*
 * For a URL, answers the Cookie header text built from the shared NSHTTPCookieStorage, with the
 * cookies in the order cookiesForURL returns them.
 */
#include "runtime/net/qn_kavo_cookie_manager.h"

#include "platform/network/ns_http_cookie_storage.h"
#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(QNKavoCookieManager)

void QNKavoCookieManager::defineMethods(objc::ClassBuilder<QNKavoCookieManager>& b)
{
    b.classMethod("sharedManager", &QNKavoCookieManager::sharedManager);
}

Ref<QNKavoCookieManager> QNKavoCookieManager::sharedManager()
{
    // Made once, on the first call, and kept for the life of the process.
    static Ref<QNKavoCookieManager> const shared = objc::make<QNKavoCookieManager>();
    return shared;
}

std::optional<std::string> QNKavoCookieManager::getCookieString(std::string const& url) const
{
    std::string text;
    for (auto const& cookie : network::NSHTTPCookieStorage::sharedHTTPCookieStorage()->cookiesForURL(url)) {
        if (!text.empty())
            text += "; ";
        text += cookie->name() + "=" + cookie->value();
    }
    // Each cookie adds at least "=", so an empty text means no cookie goes to the URL; the caller
    // then gets none rather than an empty string.
    if (text.empty())
        return std::nullopt;
    return text;
}
