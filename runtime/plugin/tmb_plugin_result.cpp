/*
 * Builds a plugin result and renders it as JSON text of status, message and keepCallback; any
 * growing-text piece travels beside that text in the page result.
 */
#include "runtime/plugin/tmb_plugin_result.h"

#include "platform/foundation/json.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(TMBPluginResult)

void TMBPluginResult::defineMethods(objc::ClassBuilder<TMBPluginResult>& b)
{
    b.property("status", &TMBPluginResult::status);
    b.property("keepCallback", &TMBPluginResult::keepCallback, &TMBPluginResult::setKeepCallback);
    b.method("toJSONString", &TMBPluginResult::toJSONString);
}

Ref<TMBPluginResult> TMBPluginResult::resultWithStatus(TMBPluginResultStatus status, foundation::Value message)
{
    auto result = objc::make<TMBPluginResult>();
    result->m_status = status;
    result->m_message = std::move(message);
    return result;
}

// The error object becomes a dictionary message: code 5 with no message gives {"code": 5}, and
// with message "x" gives {"code": 5, "message": "x"}.
Ref<TMBPluginResult> TMBPluginResult::resultWithStatus(TMBPluginResultStatus status, TMBErrorObject error)
{
    foundation::Value::Dictionary object { { "code", error.code } };
    if (error.message)
        object.set("message", std::move(*error.message));
    return resultWithStatus(status, foundation::Value(std::move(object)));
}

std::string TMBPluginResult::toJSONString() const
{
    return foundation::writeJson(foundation::Value::dictionary({
        { "status", m_status },
        { "message", m_message },
        { "keepCallback", m_keepCallback },
    }));
}

void TMBPluginResult::setGrowingText(std::string key, runtime::TextPiece added, bool restart)
{
    // Only a dictionary message gets the empty placeholder; the text itself stays in
    // m_growingText.
    if (m_message.isDictionary())
        m_message.set(key, std::string());
    m_growingText = runtime::GrowingText { std::move(key), std::move(added), restart };
}

runtime::PageResult TMBPluginResult::takePageResult()
{
    // std::exchange moves the growing text out, so a second call carries the JSON again but no
    // text.
    return runtime::PageResult { toJSONString(), std::exchange(m_growingText, std::nullopt) };
}
