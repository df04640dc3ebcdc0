// The navigator's cookie actions over the shared cookie store.

#include "bridge/navigator/cookie_policy.h"
#include "bridge/navigator/tg_navigator.h"
#include "platform/foundation/system_log.h"
#include "platform/network/ns_http_cookie_storage.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/window/tmb_core_app_frame.h"

namespace {

// The process-wide cookie store. Every cookie action in this file reads and changes this one
// store, so what one page removes is gone for every page.
network::NSHTTPCookieStorage& store()
{
    return *network::NSHTTPCookieStorage::sharedHTTPCookieStorage();
}

// Refusals are only logged, at notice level. The page gets null or nothing back, never an error.
void logRefused(std::string_view action, std::string const& url)
{
    foundation::SystemLog::write(foundation::SystemLog::Level::notice, "navigator",
        std::string(action) + ": a page may not reach the cookies of " + url);
}

}

// The policy is built from the calling frame's base URL. Without a frame it is built from an empty
// string, and TGCookiePolicy decides what that allows.
TGCookiePolicy TGNavigator::cookiePolicy() const
{
    auto frame = JSFrameContext();
    return TGCookiePolicy(frame ? frame->baseURL() : std::string());
}

// Answers the store's cookies for the URL in argument 0 as one "name=value; name=value" string. It
// answers null when argument 0 gives no string, when the policy refuses the URL, or when no cookie
// matches. For example, cookies a=1 and b=2 give "a=1; b=2".
TGNavigator::Data TGNavigator::getCookie(Ref<TGMethod> method)
{
    auto const url = runtime::CallArguments(*method).string(0);
    if (!url)
        return resultWithNull();
    if (!cookiePolicy().mayUseCookiesOf(*url)) {
        logRefused("getCookie", *url);
        return resultWithNull();
    }
    std::string text;
    for (auto const& cookie : store().cookiesForURL(*url)) {
        // The separator goes before every cookie but the first, so the text never ends in "; ".
        if (!text.empty())
            text += "; ";
        text += cookie->name() + "=" + cookie->value();
    }
    return text.empty() ? resultWithNull() : rawBytesResult(text);
}

// Argument 0 is the URL and argument 1 the cookie text in response-header form. If either is
// missing, nothing is stored and nothing is answered.
void TGNavigator::setCookie(Ref<TGMethod> method)
{
    runtime::CallArguments const args(*method);
    auto const url = args.string(0);
    auto const cookieText = args.string(1);
    if (!url || !cookieText)
        return;
    if (!cookiePolicy().mayUseCookiesOf(*url))
        return logRefused("setCookie", *url);
    // Parsing for the URL keeps each cookie's Domain within the URL's host.
    for (auto& cookie : network::NSHTTPCookie::cookiesWithResponseHeader(*cookieText, *url))
        store().setCookie(std::move(cookie));
}

// After the same policy check as getCookie, this deletes each cookie the store lists for the URL.
void TGNavigator::removeCookie(Ref<TGMethod> method)
{
    auto const url = runtime::CallArguments(*method).string(0);
    if (!url)
        return;
    if (!cookiePolicy().mayUseCookiesOf(*url))
        return logRefused("removeCookie", *url);
    for (auto const& cookie : store().cookiesForURL(*url))
        store().deleteCookie(*cookie);
}

// Walks the whole store rather than one URL. Only session-only cookies that the policy may use are
// deleted; persistent ones stay.
void TGNavigator::removeSessionCookie(Ref<TGMethod>)
{
    auto const policy = cookiePolicy();
    for (auto const& cookie : store().cookies()) {
        if (cookie->isSessionOnly() && policy.mayUse(*cookie))
            store().deleteCookie(*cookie);
    }
}

// A local page empties the whole store in one call. Any other page deletes only the cookies its
// policy allows, one at a time.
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
