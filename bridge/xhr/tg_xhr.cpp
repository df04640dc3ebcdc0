/*
 * Maps page script actions onto TGXHRConnection objects kept in a table under the script's request
 * id and the calling frame. open: and overrideMimeType: make the connection when it is missing,
 * through getXHR, which applies the app's XHR settings and points it back at this plugin. send:
 * and abort: only act on an existing one. A connection leaves the table through connectionEnd:
 * once it has ended.
 */
#include "bridge/xhr/tg_xhr.h"

#include "bridge/xhr/tg_xhr_settings.h"
#include "platform/objc/class_builder.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/paths/qn_url_encode.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/pluginhost/tmb_script_actions.h"

OBJC_DEFINE_CLASS(TGXHR)

namespace {

// In milliseconds; open: divides by 1000, so the default gives the connection a 120 second
// interval.
constexpr double kDefaultTimeoutMilliseconds = 120000;

}

void TGXHR::defineMethods(objc::ClassBuilder<TGXHR>& b)
{
    // Each reads the request id first: a call without it does nothing.
    TMBScriptActions::action(b, "open:", &TGXHR::open, TMBArity { 1 });
    TMBScriptActions::action(b, "send:", &TGXHR::send, TMBArity { 1 });
    TMBScriptActions::action(b, "abort:", &TGXHR::abort, TMBArity { 1 });
    TMBScriptActions::action(b, "overrideMimeType:", &TGXHR::overrideMimeType, TMBArity { 1 });
    // Registered as a plain method, not a script action: connections call it by selector when they
    // end.
    b.method("connectionEnd:", &TGXHR::connectionEnd);
}

void TGXHR::open(Ref<TGMethod> method)
{
    runtime::CallArguments args(*method);
    auto requestId = args.string(0);
    if (!requestId)
        return;
    auto connection = getXHR(*requestId, method->htmlID());
    auto url = args.string(2);
    connection->setUsername(args.string(3));
    connection->setPassword(args.string(4));
    connection->setReqMethod(args.string(1).value_or("GET"));
    connection->setReqUrl(url ? std::optional(qn_URLEncode(*url)) : std::nullopt);
    connection->setTimeoutInterval(args.number(5, kDefaultTimeoutMilliseconds) / 1000);
    connection->open();
}

void TGXHR::send(Ref<TGMethod> method)
{
    runtime::CallArguments args(*method);
    auto requestId = args.string(0);
    auto found = requestId ? connection(*requestId) : nullptr;
    if (!found)
        return;
    auto const& headers = args[3];
    found->setMCallbackid(args.callbackId(1));
    found->setReqBody(args.string(2));
    // Headers that are not a dictionary replace any earlier ones with an empty set.
    found->setAllHTTPHeaderFields(headers.isDictionary() ? headers.asDictionary() : foundation::Value::Dictionary());
    found->send();
}

void TGXHR::abort(Ref<TGMethod> method)
{
    auto requestId = runtime::CallArguments(*method).string(0);
    if (auto found = requestId ? connection(*requestId) : nullptr)
        found->abort();
}

void TGXHR::overrideMimeType(Ref<TGMethod> method)
{
    runtime::CallArguments args(*method);
    auto requestId = args.string(0);
    if (!requestId)
        return;
    getXHR(*requestId, method->htmlID())->setOverrideMimeType(args.string(1));
}

Ref<TGXHRConnection> TGXHR::getXHR(std::string const& requestId, std::string const& frameID)
{
    if (auto found = connection(requestId))
        return found;
    auto made = TGXHRConnection::create(requestId);
    // Without an app context the connection keeps its own defaults for SSL and body length.
    if (auto app = appContext()) {
        auto const settings = TGXHRSettings::of(*app);
        made->setESslActive(settings.sslActive);
        made->setMaxBodyLength(settings.bodyLimit);
    }
    made->setBridge(Ref<TGPlugin>(this));
    m_connections.add(requestId, frameID, made);
    return made;
}

Ref<TGXHRConnection> TGXHR::connection(std::string_view requestId) const { return m_connections.find(requestId); }

void TGXHR::connectionEnd(Ref<TGXHRConnection> ended)
{
    // Identity is compared, so a different connection filed under the same id stays in the table.
    if (ended && connection(ended->UUID()) == ended)
        m_connections.take(ended->UUID());
}
