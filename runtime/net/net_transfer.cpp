/*
 * Runs one JTNetConnection request as a libcurl easy transfer on the network thread and posts its
 * results to the main loop. start() checks and configures the handle; a request that cannot be
 * sent ends with a posted error and never reaches the network thread. libcurl's header and body
 * callbacks feed HTTPHeadReader and a pending body buffer shared under m_mutex, and complete()
 * posts any held head and then the end. Every delivery goes through postLocked. It drops
 * deliveries once the transfer is cancelled, and on the main loop runs them only while the owner
 * is alive and still holds this transfer. Body buffers the delegate has released are reused.
 */
#include "runtime/net/net_transfer.h"

#include "platform/foundation/ns_data.h"
#include "platform/dispatch/main_loop.h"
#include "runtime/net/jt_net_connection.h"
#include "runtime/net/network_thread.h"
#include "runtime/net/ns_http_url_response.h"
#include "platform/foundation/ns_url_error.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

using foundation::Error;

// More redirects fail with CURLE_TOO_MANY_REDIRECTS, reported as NSURLErrorHTTPTooManyRedirects.
constexpr long kMaxRedirects = 10;
// libcurl's receive buffer: large bodies arrive in fewer, larger chunks (its default is 16 KiB).
constexpr long kReceiveBufferSize = 512 * 1024;
// Both the first URL and every redirect target are held to these schemes.
constexpr char kProtocols[] = "http,https";

// The characters a method token may hold.
bool isTokenCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// An empty text is no token, so an empty method fails.
bool isToken(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), isTokenCharacter);
}

// Line breaks would end the field early and let the rest pass as more fields or a body; a NUL
// would cut it short.
bool breaksTheLine(std::string_view text) { return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos; }

// Any libcurl result not listed here becomes NSURLErrorUnknown.
std::int64_t errorCodeOf(CURLcode result)
{
    switch (result) {
    case CURLE_OPERATION_TIMEDOUT: return NSURLErrorTimedOut;
    case CURLE_URL_MALFORMAT: return NSURLErrorBadURL;
    case CURLE_UNSUPPORTED_PROTOCOL: return NSURLErrorUnsupportedURL;
    case CURLE_COULDNT_RESOLVE_HOST: return NSURLErrorCannotFindHost;
    case CURLE_COULDNT_CONNECT: return NSURLErrorCannotConnectToHost;
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR: return NSURLErrorNetworkConnectionLost;
    case CURLE_TOO_MANY_REDIRECTS: return NSURLErrorHTTPTooManyRedirects;
    case CURLE_PEER_FAILED_VERIFICATION: return NSURLErrorServerCertificateUntrusted;
    case CURLE_SSL_CONNECT_ERROR: return NSURLErrorSecureConnectionFailed;
    default: return NSURLErrorUnknown;
    }
}

Error badRequest(std::string message) { return Error { NSURLErrorDomain, NSURLErrorBadURL, std::move(message) }; }

}

std::shared_ptr<NetTransfer> NetTransfer::start(JTNetConnection& owner, JTNetRequest const& request)
{
    // Owned by a shared_ptr from the start, as the shared_from_this calls in post and cancel need.
    std::shared_ptr<NetTransfer> transfer(new NetTransfer(owner, request));
    if (auto configured = transfer->configure(request); !configured) {
        // A failed configuration still ends through the main loop, so the delegate never hears of
        // it inside start().
        transfer->post([error = configured.error()](JTNetConnection& connection) { connection.transferEnded(error); });
        return transfer;
    }
    NetworkThread::shared().add(transfer);
    return transfer;
}

// Challenges are held only when a credential is set, matching the authentication that configure
// turns on.
NetTransfer::NetTransfer(JTNetConnection& owner, JTNetRequest const& request)
    : m_owner(&owner)
    , m_heads(request.username || request.password)
    , m_maxBodyLength(request.maxBodyLength)
{
}

NetTransfer::~NetTransfer()
{
    if (m_handle)
        curl_easy_cleanup(m_handle);
    curl_slist_free_all(m_headerList);
}

foundation::ErrorOr<void> NetTransfer::configure(JTNetRequest const& request)
{
    if (!request.url)
        return badRequest("the request has no URL");
    if (!isToken(request.method))
        return badRequest("the method is not a token");
    // All fields are checked before the handle is made, so a bad field fails with nothing sent.
    // Values that are not strings are skipped.
    for (auto const& [name, value] : request.headerFields) {
        if (!value.isString())
            continue;
        if (name.empty() || name.find(':') != std::string::npos || breaksTheLine(name) || breaksTheLine(value.asString()))
            return badRequest("the header field \"" + name + "\" cannot be sent as it is");
        // "Name;" is how libcurl sends a field with an empty value.
        std::string line = value.asString().empty() ? name + ";" : name + ": " + value.asString();
        m_headerList = curl_slist_append(m_headerList, line.c_str());
    }

    m_handle = curl_easy_init();
    if (!m_handle)
        return Error { NSURLErrorDomain, NSURLErrorUnknown, "cannot start a transfer" };
    CURL* const curl = m_handle;
    curl_easy_setopt(curl, CURLOPT_URL, request.url->c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, kProtocols);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, kProtocols);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    // libcurl then uses no signals for its timeouts, which matters because it runs off the main
    // thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Proxy CONNECT headers never reach onHeaderLine, so the reader sees only the server's
    // responses.
    curl_easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    // libcurl writes its failure text into m_errorText, which errorFor reads. The member lives as
    // long as the handle.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, m_errorText);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &NetTransfer::onHeaderLine);
    // A raw this is passed, which holds because the handle is cleaned up in the destructor.
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &NetTransfer::onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, kReceiveBufferSize);
    // The list must outlive the handle's use of it. The destructor frees the list only after
    // cleaning up the handle.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, m_headerList);
    if (request.timeoutInterval > 0) {
        // Idle time, as the platform counts it: connecting, or less than a byte a second.
        auto const milliseconds = static_cast<long>(std::ceil(request.timeoutInterval * 1000));
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, milliseconds);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>(std::ceil(request.timeoutInterval))));
    }
    if (!request.sslActive) {
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
    }
    if (request.username || request.password) {
        // Either credential alone still sets both, with the missing one sent as empty.
        curl_easy_setopt(curl, CURLOPT_USERNAME, request.username.value_or("").c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, request.password.value_or("").c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC | CURLAUTH_DIGEST));
    }

    auto const& method = request.method;
    bool const sendsBody = request.body && method != "GET" && method != "HEAD";
    if (method == "GET")
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    else if (method == "HEAD")
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    else if (method == "POST")
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
    else
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    // POST always gets a body, an empty one when none is set, so a bodyless POST goes out with
    // zero length.
    if (sendsBody || method == "POST") {
        std::string const& body = request.body ? *request.body : std::string();
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        // The size is set first, so bytes after a NUL are kept. COPYPOSTFIELDS copies them, so the
        // temporary empty string can serve.
        curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, body.data());
    }
    return {};
}

void NetTransfer::cancel()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock, so receiveBody and postLocked queue nothing once this holds.
        m_cancelled = true;
    }
    // A transfer with no handle never joined the network thread.
    if (m_handle)
        NetworkThread::shared().remove(shared_from_this());
}

std::size_t NetTransfer::onHeaderLine(char* data, std::size_t size, std::size_t count, void* transfer)
{
    auto& self = *static_cast<NetTransfer*>(transfer);
    // Returning the whole length tells libcurl to go on. A line that ends the final block posts
    // the response.
    if (auto head = self.m_heads.addLine(std::string_view(data, size * count)))
        self.respond(std::move(*head));
    return size * count;
}

std::size_t NetTransfer::onBody(char* data, std::size_t size, std::size_t count, void* transfer)
{
    auto& self = *static_cast<NetTransfer*>(transfer);
    // Returning 0 makes libcurl abort the transfer with a write error.
    return self.receiveBody(data, size * count) ? size * count : 0;
}

bool NetTransfer::receiveBody(char const* data, std::size_t length)
{
    // The first body bytes prove a held head was final, so the response is posted ahead of the
    // data.
    if (auto head = m_heads.finalHead())
        respond(std::move(*head));
    m_received += static_cast<std::int64_t>(length);
    // With a bound of 100, chunks of 60 then 50 bytes fail on the second chunk, which is not kept.
    if (m_received > m_maxBodyLength) {
        m_tooLong = true;
        return false;
    }
    std::lock_guard lock(m_mutex);
    if (m_cancelled)
        return false;
    m_pendingBody.insert(m_pendingBody.end(), data, data + length);
    // Only one delivery waits at a time; bytes that arrive before it runs join m_pendingBody and
    // go out with it.
    if (!m_bodyPosted) {
        m_bodyPosted = true;
        postLocked([self = shared_from_this()](JTNetConnection& connection) {
            // Reclaiming before takeBody lets a freed buffer become the next pending one.
            // Reclaiming again after catches a chunk the delegate let go of at once.
            self->reclaimDelivered();
            auto data = foundation::NSMutableData::create(self->takeBody());
            connection.transferReceived(data);
            // Kept so that its buffer can be taken back once only this list still holds it.
            self->m_delivered.push_back(std::move(data));
            self->reclaimDelivered();
        });
    }
    return true;
}

foundation::Value::Bytes NetTransfer::takeBody()
{
    std::lock_guard lock(m_mutex);
    // Cleared under the same lock as the append, so bytes that come later queue a new delivery.
    m_bodyPosted = false;
    // Any spare buffer becomes the new pending one. For example, a 300 KiB hand-over with a
    // smaller spare reserves 600 KiB.
    auto body = std::exchange(m_pendingBody, std::exchange(m_spareBody, {}));
    // The next hand-over is likely about as long: no growing from nothing again.
    if (m_pendingBody.capacity() < body.size())
        m_pendingBody.reserve(body.size() * 2);
    return body;
}

void NetTransfer::reclaimDelivered()
{
    std::erase_if(m_delivered, [this](Ref<foundation::NSMutableData> const& data) {
        // A count of 1 means only this list holds the chunk, so its buffer can be taken and
        // emptied, keeping its capacity.
        if (data->retainCount() != 1)
            return false;
        auto buffer = std::move(data->mutableBytes());
        buffer.clear();
        std::lock_guard lock(m_mutex);
        // Only the largest freed buffer is kept as the spare.
        if (buffer.capacity() > m_spareBody.capacity())
            m_spareBody = std::move(buffer);
        return true;
    });
    // Chunks kept for longer are theirs: their buffers are not waited for.
    if (m_delivered.size() > kDeliveredWatched)
        m_delivered.erase(m_delivered.begin());
}

void NetTransfer::respond(HTTPHeadReader::Head head)
{
    // The response is built on the network thread and handed to the main loop by value.
    auto response = NSHTTPURLResponse::create(head.statusCode, std::move(head.fields));
    post([response](JTNetConnection& connection) { connection.transferResponded(response); });
}

void NetTransfer::complete(CURLcode result)
{
    if (result != CURLE_OK) {
        // A failed transfer reports no head still held.
        post([error = errorFor(result)](JTNetConnection& connection) { connection.transferEnded(error); });
        return;
    }
    // A head still held at a successful end, after no body bytes, is final and goes out before the
    // end.
    if (auto head = m_heads.finalHead())
        respond(std::move(*head));
    post([](JTNetConnection& connection) { connection.transferEnded(std::nullopt); });
}

foundation::Error NetTransfer::errorFor(CURLcode result) const
{
    // Checked first, because the refused write reaches libcurl as a plain write error.
    if (m_tooLong)
        return Error { NSURLErrorDomain, NSURLErrorDataLengthExceedsMaximum,
            "the body is longer than " + std::to_string(m_maxBodyLength) + " bytes" };
    // libcurl's own message when it wrote one, else its generic text for the code.
    return Error { NSURLErrorDomain, errorCodeOf(result), m_errorText[0] ? m_errorText : curl_easy_strerror(result) };
}

void NetTransfer::post(Delivery delivery)
{
    // The lock orders posting against cancel(): once the flag is set, nothing new is queued.
    std::lock_guard lock(m_mutex);
    postLocked(std::move(delivery));
}

void NetTransfer::postLocked(Delivery delivery)
{
    if (m_cancelled)
        return;
    // The delivery holds the transfer alive until it runs. The owner is locked from a weak
    // reference and must still hold this transfer, so deliveries for a replaced or released
    // connection are dropped.
    dispatch::MainLoop::main().post([self = shared_from_this(), delivery = std::move(delivery)] {
        auto owner = self->m_owner.lock();
        if (owner && owner->isCurrentTransfer(self.get()))
            delivery(*owner);
    });
}
