#pragma once

// The runtime's HTTP connection: one request at a time, sent with libcurl on the runtime's
// network thread (network_thread.h). Subclasses may be their own delegate.
//
// The delegate ("JTNetConnectionDelegate") hears, by dynamic send and only what it responds
// to, on the main loop and in this order:
//   "netConnection:didReceiveResponse:"  (Ref<JTNetConnection>, Ref<NSHTTPURLResponse>)
//       at most once, for the final response: 1xx interim answers, redirects that were
//       followed and challenges that were answered are not reported;
//   "netConnection:didReceiveData:"      (Ref<JTNetConnection>, Ref<foundation::NSData>)
//       the body in order; bytes that arrive while an earlier chunk waits join it;
//   then exactly one of
//   "netConnectionFinished:"             (Ref<JTNetConnection>)
//   "netConnection:didFailWithError:"    (Ref<JTNetConnection>, Ref<foundation::NSError>)
//       an NSURLErrorDomain code (ns_url_error.h); no response came when none was reported.
//
// The request (jt_net_request.h): GET, HEAD and POST as such, any other token method as it is;
// no body goes with GET or HEAD. http and https only; up to 10 redirects are followed, to http
// and https only. Credentials answer basic and digest challenges. A request that cannot be sent
// as it is (no URL, a method that is not a token, a header name that is empty or holds ":",
// a header name or value holding CR, LF or NUL) fails with NSURLErrorBadURL and sends nothing.
//
// Threading: main thread only; the delegate is called there. Lifetime: the delegate is held
// weakly. reset(), a new start() and the connection's release stop the running transfer:
// nothing more of it reaches the delegate.

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"
#include "platform/objc/object.h"
#include "platform/objc/protocol.h"
#include "runtime/net/jt_net_request.h"

#include <memory>
#include <optional>
#include <string>

class NSHTTPURLResponse;
class NetTransfer;
namespace foundation {
class NSData;
}

class JTNetConnection : public NSObject {
    OBJC_CLASS(JTNetConnection, NSObject)
public:
    JTNetConnection() = default;
    ~JTNetConnection() override;

    JTNetRequest const& request() const { return m_request; }
    void setUsername(std::optional<std::string> username) { m_request.username = std::move(username); }
    void setPassword(std::optional<std::string> password) { m_request.password = std::move(password); }
    void setReqMethod(std::string method) { m_request.method = std::move(method); }
    void setReqUrl(std::optional<std::string> url) { m_request.url = std::move(url); }
    void setReqBody(std::optional<std::string> body) { m_request.body = std::move(body); }
    void setAllHTTPHeaderFields(foundation::Value::Dictionary fields) { m_request.headerFields = std::move(fields); }
    void setESslActive(bool active) { m_request.sslActive = active; }
    void setTimeoutInterval(double seconds) { m_request.timeoutInterval = seconds; }
    // Must be positive.
    void setMaxBodyLength(std::int64_t length) { m_request.maxBodyLength = length; }

    Ref<NSObject> delegate() const { return m_delegate.lock(); }
    void setDelegate(Ref<NSObject> delegate) { m_delegate = delegate; }

    // Sends the request as it is set now.
    void start();
    void reset();
    bool isRunning() const { return m_transfer != nullptr; }

private:
    friend class NetTransfer;

    bool isCurrentTransfer(NetTransfer const* transfer) const { return m_transfer.get() == transfer; }
    void transferResponded(Ref<NSHTTPURLResponse>);
    void transferReceived(Ref<foundation::NSData>);
    // No error: finished.
    void transferEnded(std::optional<foundation::Error>);

    JTNetRequest m_request;
    Weak<NSObject> m_delegate;
    std::shared_ptr<NetTransfer> m_transfer;
};

// The delegate protocol "JTNetConnectionDelegate" (all optional), registered on first use.
objc::Protocol* JTNetConnectionDelegateProtocol();
