/*
 * Handles one page XHR request as a network connection that is its own delegate. Its response,
 * data, finish and error handlers each build a record and pass it to the weakly held plugin's
 * toCallback under the stored callback id. The body goes chunk by chunk into a BodyTextDecoder
 * chosen from the response, and each progress record carries only the text decoded since the last
 * one. open and abort reset the per-request state; finishing or failing calls end, which aborts
 * and tells the plugin through connectionEnd:.
 */
#include "bridge/xhr/tg_xhr_connection.h"

#include "platform/foundation/ns_data.h"
#include "platform/foundation/ns_error.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/net/ns_http_url_response.h"
#include "runtime/plugin/tg_plugin.h"
#include "runtime/plugin/tmb_plugin_result.h"
#include "platform/foundation/ascii_text.h"

OBJC_DEFINE_CLASS(TGXHRConnection)

namespace {

using foundation::Value;

// readyState values sent to the page; 406 is the status reported when the body does not decode.
constexpr std::int64_t kLoading = 3;
constexpr std::int64_t kDone = 4;
constexpr std::int64_t kStatusNotDecodable = 406;

std::string key(std::string_view name) { return std::string(name); }

}

void TGXHRConnection::defineMethods(objc::ClassBuilder<TGXHRConnection>& b)
{
    using Self = TGXHRConnection;
    b.conformsTo(JTNetConnectionDelegateProtocol());
    // netConnection is overloaded, so each cast picks the overload for its selector by the second
    // argument's type.
    b.method("netConnection:didReceiveResponse:",
        static_cast<void (Self::*)(Ref<JTNetConnection>, Ref<NSHTTPURLResponse>)>(&Self::netConnection));
    b.method("netConnection:didReceiveData:",
        static_cast<void (Self::*)(Ref<JTNetConnection>, Ref<foundation::NSData>)>(&Self::netConnection));
    b.method("netConnectionFinished:", &Self::netConnectionFinished);
    b.method("netConnection:didFailWithError:",
        static_cast<void (Self::*)(Ref<JTNetConnection>, Ref<foundation::NSError>)>(&Self::netConnection));
}

Ref<TGXHRConnection> TGXHRConnection::create(std::string requestId)
{
    auto connection = objc::make<TGXHRConnection>();
    connection->m_UUID = std::move(requestId);
    connection->setDelegate(connection);
    return connection;
}

void TGXHRConnection::setOverrideMimeType(std::optional<std::string> mimeType)
{
    m_overrideMimeType = mimeType ? std::optional(foundation::asciiLowercased(*mimeType)) : std::nullopt;
}

void TGXHRConnection::open()
{
    reset();
    // A fresh decoder defaults to UTF-8 until the response handler replaces it with one for the
    // response's charset.
    m_responseText = BodyTextDecoder();
    m_textSent = false;
    m_received = 0;
    m_statusCode = 0;
}

void TGXHRConnection::send() { start(); }

void TGXHRConnection::abort()
{
    m_responseText = BodyTextDecoder();
    m_textSent = false;
    m_callbackId.clear();
    m_contentLength = 0;
    m_received = 0;
    reset();
}

TGXHRTextEncoding TGXHRConnection::encodingFor(NSHTTPURLResponse const& response) const
{
    if (m_overrideMimeType) {
        // The override was lowercased when set, so "text/plain; charset=GBK" matches here. The
        // response charset must equal gbk, ignoring case, so a gb2312 charset there decodes as
        // UTF-8.
        if (m_overrideMimeType->find("gbk") != std::string::npos || m_overrideMimeType->find("gb2312") != std::string::npos)
            return TGXHRTextEncodingGB18030;
    }
    auto charset = response.textEncodingName();
    return charset && foundation::equalsIgnoringAsciiCase(*charset, "gbk") ? TGXHRTextEncodingGB18030 : TGXHRTextEncodingUTF8;
}

void TGXHRConnection::netConnection(Ref<JTNetConnection>, Ref<NSHTTPURLResponse> response)
{
    m_statusCode = response->statusCode();
    std::int64_t const expected = response->expectedContentLength();
    // expectedContentLength is -1 when the length is unknown; totalSize is then sent as 0.
    bool const lengthComputable = expected != -1;
    m_contentLength = lengthComputable ? expected : 0;
    m_textEncoding = encodingFor(*response);
    // Each response starts a new body, so m_textSent is cleared and the next piece starts the
    // page's text afresh.
    m_responseText = BodyTextDecoder(m_textEncoding);
    m_textSent = false;
    sendRecord({
        { key(g_tmb_string_readyState), kLoading },
        { key(g_tmb_string_status), m_statusCode },
        { key(g_tmb_string_header), response->allHeaderFields() },
        { key(g_tmb_string_statusText), NSHTTPURLResponse::localizedStringForStatusCode(response->statusCode()) },
        { "lengthComputable", lengthComputable },
        { key(g_tmb_string_totalSize), m_contentLength },
    }, true);
}

void TGXHRConnection::netConnection(Ref<JTNetConnection>, Ref<foundation::NSData> data)
{
    m_received += static_cast<std::int64_t>(data->length());
    m_responseText.append(data);
    Value::Dictionary record { { key(g_tmb_string_readyState), kLoading } };
    // None while a character is split across chunks: a chunk ending after two bytes of a
    // three-byte character sends only revSize, and its text goes with the next chunk.
    auto text = m_responseText.takeText();
    // A place for the text, which the page fills with the whole of it.
    if (text)
        record.set(key(g_tmb_string_responseText), std::string());
    record.set(key(g_tmb_string_revSize), m_received);
    auto result = TMBPluginResult::resultWithStatus(TMBPluginResultStatusOK, std::move(record));
    result->setKeepCallback(true);
    if (text) {
        // The first piece since the response starts the text; later pieces extend it.
        result->setGrowingText(key(g_tmb_string_responseText), std::move(*text), !m_textSent);
        m_textSent = true;
    }
    sendResult(result);
}

void TGXHRConnection::netConnectionFinished(Ref<JTNetConnection>)
{
    // A body that never decoded or ends inside a character fails with 406, while an empty body
    // finishes as done, even when the GB18030 converter was unavailable.
    if (!m_responseText.decodes() && m_received > 0) {
        m_statusCode = kStatusNotDecodable;
        sendFailed();
    } else {
        m_contentLength = m_received;
        sendRecord({ { key(g_tmb_string_readyState), kDone }, { key(g_tmb_string_revSize), m_received } }, false);
    }
    end();
}

void TGXHRConnection::netConnection(Ref<JTNetConnection>, Ref<foundation::NSError>)
{
    // The status is the response's, or 0 when no response came since open or creation.
    sendFailed();
    end();
}

void TGXHRConnection::sendFailed()
{
    sendRecord({
        { key(g_tmb_string_readyState), kDone },
        { key(g_tmb_string_status), m_statusCode },
        { key(g_tmb_string_error), true },
    }, false);
}

void TGXHRConnection::sendRecord(Value::Dictionary record, bool keepCallback)
{
    auto result = TMBPluginResult::resultWithStatus(TMBPluginResultStatusOK, std::move(record));
    result->setKeepCallback(keepCallback);
    sendResult(result);
}

void TGXHRConnection::sendResult(Ref<TMBPluginResult> const& result)
{
    if (auto plugin = bridge())
        plugin->toCallback(m_callbackId, result);
}

void TGXHRConnection::end()
{
    // connectionEnd: can remove the table's entry, which owns this object, so a local reference
    // keeps it alive until end returns.
    Ref<TGXHRConnection> self(this);
    // Aborting first clears the callback id and the body before the plugin is told.
    abort();
    auto plugin = bridge();
    // The bridge is only known as a TGPlugin, so the selector is checked before sending.
    if (plugin && plugin->respondsToSelector("connectionEnd:"))
        objc::send(plugin.get(), "connectionEnd:", self);
}
