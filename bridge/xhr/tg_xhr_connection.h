#pragma once

// One XHR request of a page: a JTNetConnection that is its own delegate and turns what it
// hears into the records its plugin (the bridge) sends to the request's callback id, all as
// status 1 results:
//   headers   {readyState 3, status, header, statusText, lengthComputable, totalSize}  kept
//   progress  {readyState 3, responseText (left out while the body does not decode), revSize}  kept
//   done      {readyState 4, revSize}
//   failed    {readyState 4, status, error: true}; status 406 for a body that does not decode,
//             0 when no response came
// The body is decoded as GB18030 when the override MIME type names "gbk" or "gb2312", or else
// when the response's charset is "gbk" in any case; as UTF-8 otherwise. After done or failed the
// connection aborts itself and tells the bridge (connectionEnd:).
//
// Threading: main thread only. Lifetime: the plugin's table keeps it; the bridge is held
// weakly; release stops the transfer.

#include "bridge/xhr/body_text_decoder.h"
#include "runtime/net/jt_net_connection.h"

#include <cstdint>
#include <optional>
#include <string>

class NSHTTPURLResponse;
class TGPlugin;
class TMBPluginResult;
namespace foundation {
class NSData;
class NSError;
}

class TGXHRConnection : public JTNetConnection {
    OBJC_CLASS(TGXHRConnection, JTNetConnection)
public:
    static void defineMethods(objc::ClassBuilder<TGXHRConnection>&);
    static Ref<TGXHRConnection> create(std::string requestId);

    TGXHRConnection() = default;

    std::string const& UUID() const { return m_UUID; }
    Ref<TGPlugin> bridge() const { return m_bridge.lock(); }
    void setBridge(Ref<TGPlugin> bridge) { m_bridge = bridge; }
    std::string const& mCallbackid() const { return m_callbackId; }
    void setMCallbackid(std::string callbackId) { m_callbackId = std::move(callbackId); }
    std::optional<std::string> const& overrideMimeType() const { return m_overrideMimeType; }
    // Kept in lower case.
    void setOverrideMimeType(std::optional<std::string>);
    std::int64_t contentLength() const { return m_contentLength; }
    TGXHRTextEncoding textEncoding() const { return m_textEncoding; }
    std::int64_t statusCode() const { return m_statusCode; }

    // Empties the body and stops a transfer still running: a request opened again starts afresh.
    void open();
    void send();
    // Forgets the callback id and the body and stops the transfer; nothing more is sent.
    void abort();

    // JTNetConnectionDelegate.
    void netConnection(Ref<JTNetConnection>, Ref<NSHTTPURLResponse> response);
    void netConnection(Ref<JTNetConnection>, Ref<foundation::NSData> data);
    void netConnectionFinished(Ref<JTNetConnection>);
    void netConnection(Ref<JTNetConnection>, Ref<foundation::NSError> error);

private:
    void sendRecord(foundation::Value::Dictionary record, bool keepCallback);
    void sendResult(Ref<TMBPluginResult> const&);
    void sendFailed();
    void end();
    TGXHRTextEncoding encodingFor(NSHTTPURLResponse const&) const;

    std::string m_UUID;
    Weak<TGPlugin> m_bridge;
    std::string m_callbackId;
    std::int64_t m_contentLength { 0 };
    std::optional<std::string> m_overrideMimeType;
    // The body as text. Each progress record carries what was decoded since the last one as a
    // growing text (TMBPluginResult::setGrowingText); the page keeps the whole, so no copy of
    // it stays here.
    BodyTextDecoder m_responseText;
    // Some text went to the page since the body began: later pieces follow it.
    bool m_textSent { false };
    std::int64_t m_received { 0 };
    TGXHRTextEncoding m_textEncoding { TGXHRTextEncodingUTF8 };
    std::int64_t m_statusCode { 0 };
};
