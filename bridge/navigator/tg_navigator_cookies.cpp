// The navigator's cookie actions over the shared cookie store.

#include "bridge/navigator/cookie_policy.h"
#include "bridge/navigator/tg_navigator.h"
#include "platform/foundation/system_log.h"
#include "platform/network/ns_http_cookie_storage.h"
#include "runtime/window/tmb_core_app_frame.h"

namespace {

network::NSHTTPCookieStorage& store()
{
    return *network::NSHTTPCookieStorage::sharedHTTPCookieStorage();
}

void logRefused(std::string_view action, std::string const& url)
{
    foundation::SystemLog::write(foundation::SystemLog::Level::notice, "navigator",
        std::string(action) + ": a page may not reach the cookies of " + url);
}

}

TGCookiePolicy TGNavigator::cookiePolicy() const
{
    auto frame = JSFrameContext();
    return TGCookiePolicy(frame ? frame->baseURL() : std::string());
}

TGNavigator::Data TGNavigator::getCookie(Ref<TGMethod> method)
{
    auto const& url = method->getArgumentAtIndex(0);
    if (!url.isString())
        return resultWithNull();
    if (!cookiePolicy().mayUseCookiesOf(url.asString())) {
        logRefused("getCookie", url.asString());
        return resultWithNull();
    }
    std::string text;
    for (auto const& cookie : store().cookiesForURL(url.asString())) {
        if (!text.empty())
            text += "; ";
        text += cookie->name() + "=" + cookie->value();
    }
    return text.empty() ? resultWithNull() : rawBytesResult(text);
}

void TGNavigator::setCookie(Ref<TGMethod> method)
{
    auto const& url = method->getArgumentAtIndex(0);
    auto const& cookieText = method->getArgumentAtIndex(1);
    if (!url.isString() || !cookieText.isString())
        return;
    if (!cookiePolicy().mayUseCookiesOf(url.asString()))
        return logRefused("setCookie", url.asString());
    // Parsing for the URL keeps each cookie's Domain within the URL's host.
    for (auto& cookie : network::NSHTTPCookie::cookiesWithResponseHeader(cookieText.asString(), url.asString()))
        store().setCookie(std::move(cookie));
}

void TGNavigator::removeCookie(Ref<TGMethod> method)
{
    auto const& url = method->getArgumentAtIndex(0);
    if (!url.isString())
        return;
    if (!cookiePolicy().mayUseCookiesOf(url.asString()))
        return logRefused("removeCookie", url.asString());
    for (auto const& cookie : store().cookiesForURL(url.asString()))
        store().deleteCookie(*cookie);
}

void TGNavigator::removeSessionCookie(Ref<TGMethod>)
{
    auto const policy = cookiePolicy();
    for (auto const& cookie : store().cookies()) {
        if (cookie->isSessionOnly() && policy.mayUse(*cookie))
            store().deleteCookie(*cookie);
    }
}

void TGNavigator::removeAllCookie(Ref<TGMethod>)
{
    auto const policy = cookiePolicy();
    if (policy.isLocalPage())
        return store().removeAllCookies();
    for (auto const& cookie : store().cookies()) {
        if (policy.mayUse(*cookie))
            store().deleteCookie(*cookie);
    }
}
