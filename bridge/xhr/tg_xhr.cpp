#include "bridge/xhr/tg_xhr.h"

#include "bridge/xhr/tg_xhr_connection.h"
#include "bridge/xhr/tg_xhr_settings.h"
#include "platform/objc/class_builder.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/paths/qn_url_encode.h"
#include "runtime/pluginhost/tmb_script_actions.h"
#include "runtime/arguments/tg_plugin_param_helper.h"

OBJC_DEFINE_CLASS(TGXHR)

namespace {

constexpr double kDefaultTimeoutMilliseconds = 120000;

std::optional<std::string> stringArgument(TGMethod const& method, std::size_t index)
{
    auto const& value = method.getArgumentAtIndex(index);
    return value.isString() ? std::optional(value.asString()) : std::nullopt;
}

// The request id of a call that has one.
std::optional<std::string> requestIdOf(TGMethod const& method)
{
    return method.hasArguments() ? stringArgument(method, 0) : std::nullopt;
}

}

void TGXHR::defineMethods(objc::ClassBuilder<TGXHR>& b)
{
    TMBScriptActions::action(b, "open:", &TGXHR::open);
    TMBScriptActions::action(b, "send:", &TGXHR::send);
    TMBScriptActions::action(b, "abort:", &TGXHR::abort);
    TMBScriptActions::action(b, "overrideMimeType:", &TGXHR::overrideMimeType);
    b.method("connectionEnd:", &TGXHR::connectionEnd);
}

TGXHR::~TGXHR()
{
    stopXhr();
    m_connections.clear();
}

void TGXHR::open(Ref<TGMethod> method)
{
    auto requestId = requestIdOf(*method);
    if (!requestId)
        return;
    auto connection = getXHR(*requestId);
    auto url = stringArgument(*method, 2);
    connection->setUsername(stringArgument(*method, 3));
    connection->setPassword(stringArgument(*method, 4));
    connection->setReqMethod(stringArgument(*method, 1).value_or("GET"));
    connection->setReqUrl(url ? std::optional(qn_URLEncode(*url)) : std::nullopt);
    connection->setTimeoutInterval(
        TGPluginParamHelper::getFloatValue(method->getArgumentAtIndex(5), kDefaultTimeoutMilliseconds) / 1000);
    connection->open();
}

void TGXHR::send(Ref<TGMethod> method)
{
    auto requestId = requestIdOf(*method);
    if (!requestId)
        return;
    auto found = connection(*requestId);
    if (!found)
        return;
    auto const& headers = method->getArgumentAtIndex(3);
    found->setMCallbackid(TGPluginParamHelper::getStringValue(method->getArgumentAtIndex(1)).value_or(""));
    found->setReqBody(stringArgument(*method, 2));
    found->setAllHTTPHeaderFields(headers.isDictionary() ? headers.asDictionary() : foundation::Value::Dictionary());
    found->send();
}

void TGXHR::abort(Ref<TGMethod> method)
{
    auto requestId = requestIdOf(*method);
    if (!requestId)
        return;
    if (auto found = connection(*requestId))
        found->abort();
}

void TGXHR::overrideMimeType(Ref<TGMethod> method)
{
    auto requestId = requestIdOf(*method);
    if (!requestId)
        return;
    getXHR(*requestId)->setOverrideMimeType(stringArgument(*method, 1));
}

Ref<TGXHRConnection> TGXHR::getXHR(std::string const& requestId)
{
    if (auto found = connection(requestId))
        return found;
    auto made = TGXHRConnection::create(requestId);
    if (auto app = appContext()) {
        auto const settings = TGXHRSettings::of(*app);
        made->setESslActive(settings.sslActive);
        made->setMaxBodyLength(settings.bodyLimit);
    }
    made->setBridge(Ref<TGPlugin>(this));
    m_connections.emplace(requestId, made);
    return made;
}

Ref<TGXHRConnection> TGXHR::connection(std::string_view requestId) const
{
    auto found = m_connections.find(requestId);
    return found == m_connections.end() ? nullptr : found->second;
}

void TGXHR::connectionEnd(Ref<TGXHRConnection> ended)
{
    if (ended)
        m_connections.erase(ended->UUID());
}

void TGXHR::stopXhr()
{
    for (auto const& [requestId, connection] : m_connections)
        connection->abort();
}
