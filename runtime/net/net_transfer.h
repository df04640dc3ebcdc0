#pragma once

// One request of a JTNetConnection on its way through libcurl. The connection starts it on the
// main thread and keeps it while it is its current transfer; the network thread drives it.
// What the transfer hears goes to its owner on the main loop, in order: the final response,
// body chunks (bytes that arrive while an earlier chunk still waits for the main loop join
// it), then one end. Each delivery checks that the owner is alive and still has this transfer
// as its current one; after cancel() nothing more is even posted.
//
// Threading: start and cancel on the main thread; handle and complete on the network thread;
// the curl callbacks run there too. Lifetime: shared by the owner, the network thread and
// deliveries waiting on the main loop; the easy handle goes with the last of them.

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"
#include "platform/objc/object.h"
#include "runtime/net/http_head_reader.h"
#include "runtime/net/jt_net_request.h"

#include <curl/curl.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class JTNetConnection;
namespace foundation {
class NSMutableData;
}

class NetTransfer : public std::enable_shared_from_this<NetTransfer> {
public:
    // A request that cannot be sent as it is fails on a later main-loop turn without reaching
    // the network.
    static std::shared_ptr<NetTransfer> start(JTNetConnection& owner, JTNetRequest const& request);
    ~NetTransfer();
    NetTransfer(NetTransfer const&) = delete;
    NetTransfer& operator=(NetTransfer const&) = delete;

    void cancel();

    CURL* handle() const { return m_handle; }
    void complete(CURLcode);

private:
    using Delivery = std::function<void(JTNetConnection&)>;

    NetTransfer(JTNetConnection& owner, JTNetRequest const& request);
    foundation::ErrorOr<void> configure(JTNetRequest const&);
    static std::size_t onHeaderLine(char* data, std::size_t size, std::size_t count, void* transfer);
    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* transfer);
    bool receiveBody(char const* data, std::size_t length);
    void respond(HTTPHeadReader::Head);
    foundation::Value::Bytes takeBody();
    // Delivered chunks that nobody holds any more give their buffers, emptied, to a later
    // chunk: fresh memory costs more than the bytes written into it. Main thread.
    void reclaimDelivered();
    foundation::Error errorFor(CURLcode) const;
    void post(Delivery);
    // Needs m_mutex held.
    void postLocked(Delivery);

    Weak<JTNetConnection> m_owner;
    CURL* m_handle { nullptr };
    curl_slist* m_headerList { nullptr };
    char m_errorText[CURL_ERROR_SIZE] {};
    // Network thread only.
    HTTPHeadReader m_heads;
    std::int64_t m_maxBodyLength;
    std::int64_t m_received { 0 };
    bool m_tooLong { false };

    std::mutex m_mutex;
    // Guarded by m_mutex.
    bool m_cancelled { false };
    bool m_bodyPosted { false };
    foundation::Value::Bytes m_pendingBody;
    foundation::Value::Bytes m_spareBody;

    // Main thread: the last chunks delivered, watched until their readers let them go.
    std::vector<Ref<foundation::NSMutableData>> m_delivered;
    static constexpr std::size_t kDeliveredWatched = 2;
};
