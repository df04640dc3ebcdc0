/*
 * Drives one NetTransfer at a time and relays what it reports to a weakly held delegate. start()
 * cancels any running transfer before making a new one. The transfer calls the private transfer
 * methods on the main loop. Each of them locks the delegate, checks respondsToSelector, and sends
 * the matching selector with a strong reference to the connection. The delegate protocol is built
 * and registered once, on first use.
 */
#include "runtime/net/jt_net_connection.h"

#include "platform/foundation/ns_data.h"
#include "platform/foundation/ns_error.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"
#include "runtime/net/net_transfer.h"
#include "runtime/net/ns_http_url_response.h"

OBJC_DEFINE_CLASS(JTNetConnection)

JTNetConnection::~JTNetConnection() { reset(); }

void JTNetConnection::start()
{
    // Cancelling first means the old transfer queues nothing new. Deliveries it already queued
    // fail isCurrentTransfer once m_transfer points to the new one.
    reset();
    m_transfer = NetTransfer::start(*this, m_request);
}

void JTNetConnection::reset()
{
    // std::exchange clears m_transfer before cancel, so isRunning() is false at once and a second
    // reset does nothing.
    if (auto transfer = std::exchange(m_transfer, nullptr))
        transfer->cancel();
}

void JTNetConnection::transferResponded(Ref<NSHTTPURLResponse> response)
{
    auto delegate = m_delegate.lock();
    if (delegate && delegate->respondsToSelector("netConnection:didReceiveResponse:"))
        objc::send(delegate.get(), "netConnection:didReceiveResponse:", Ref<JTNetConnection>(this), response);
}

void JTNetConnection::transferReceived(Ref<foundation::NSData> data)
{
    auto delegate = m_delegate.lock();
    if (delegate && delegate->respondsToSelector("netConnection:didReceiveData:"))
        objc::send(delegate.get(), "netConnection:didReceiveData:", Ref<JTNetConnection>(this), data);
}

void JTNetConnection::transferEnded(std::optional<foundation::Error> error)
{
    // Over before the delegate hears it, so that it may start again.
    m_transfer.reset();
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    // The strong reference keeps the connection alive through the delegate call, even if the
    // delegate lets go of it there.
    Ref<JTNetConnection> self(this);
    if (!error) {
        if (delegate->respondsToSelector("netConnectionFinished:"))
            objc::send(delegate.get(), "netConnectionFinished:", self);
    } else if (delegate->respondsToSelector("netConnection:didFailWithError:")) {
        // The foundation error becomes an NSError only when the delegate takes it.
        objc::send(delegate.get(), "netConnection:didFailWithError:", self, foundation::NSError::create(std::move(*error)));
    }
}

objc::Protocol* JTNetConnectionDelegateProtocol()
{
    // The static's initializer runs once, so the protocol is created and registered a single time
    // however often this is called.
    static objc::Protocol* const protocol = [] {
        // The type encodings give each method no result and one or two object arguments after self
        // and the selector.
        auto* made = objc::Protocol::create("JTNetConnectionDelegate", {
            { objc::Sel("netConnection:didReceiveResponse:"), "v@:@@", false, true },
            { objc::Sel("netConnection:didReceiveData:"), "v@:@@", false, true },
            { objc::Sel("netConnectionFinished:"), "v@:@", false, true },
            { objc::Sel("netConnection:didFailWithError:"), "v@:@@", false, true },
        });
        objc::registerProtocol(made);
        return made;
    }();
    return protocol;
}
