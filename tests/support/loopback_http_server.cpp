#include "tests/support/loopback_http_server.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace testsupport {

namespace {

struct Certificate {
    // The key is a fresh P-256 EC key, and the certificate stays empty until selfSigned fills it.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key { EVP_EC_gen("P-256"), EVP_PKEY_free };
    std::unique_ptr<X509, decltype(&X509_free)> cert { X509_new(), X509_free };
};

// A certificate for 127.0.0.1 that no authority signed.
Certificate selfSigned()
{
    Certificate made;
    X509* cert = made.cert.get();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Version value 2 is X.509 v3, which the subjectAltName extension needs.
    X509_set_version(cert, 2);
    // The certificate is valid from an hour before now to an hour after.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, made.key.get());
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<unsigned char const*>("127.0.0.1"), -1, -1, 0);
    // The certificate is self-signed, so its issuer is its subject.
    X509_set_issuer_name(cert, name);
    // Clients that check an IP address match it against this subjectAltName entry.
    X509_EXTENSION* altName = X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, "IP:127.0.0.1");
    X509_add_ext(cert, altName, -1);
    X509_EXTENSION_free(altName);
    X509_sign(cert, made.key.get(), EVP_sha256());
    return made;
}

std::unique_ptr<httplib::Server> makeServer(LoopbackHttpServer::Scheme scheme)
{
    if (scheme == LoopbackHttpServer::Scheme::http)
        return std::make_unique<httplib::Server>();
    auto certificate = selfSigned();
    return std::make_unique<httplib::SSLServer>(certificate.cert.get(), certificate.key.get());
}

bool sameName(std::string_view a, std::string_view b)
{
    // The comparison ignores ASCII case, and strings of different lengths are never equal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
        [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y)); });
}

}

std::optional<std::string> LoopbackHttpServer::Request::header(std::string_view name) const
{
    auto found = std::find_if(headers.begin(), headers.end(), [&](auto const& field) { return sameName(field.first, name); });
    return found == headers.end() ? std::nullopt : std::optional(found->second);
}

LoopbackHttpServer::LoopbackHttpServer(Scheme scheme) : LoopbackHttpServer(Files {}, scheme) { }

LoopbackHttpServer::LoopbackHttpServer(Files files, Scheme scheme)
    : m_scheme(scheme)
    , m_server(makeServer(scheme))
{
    for (auto& [path, bytes] : files)
        m_files.emplace(path, std::make_shared<std::vector<std::uint8_t> const>(std::move(bytes)));
    // A client that went away must not end the test process.
    std::signal(SIGPIPE, SIG_IGN);
    m_server->set_keep_alive_max_count(1);
    auto const dispatcher = [this](httplib::Request const& request, httplib::Response& response) { dispatch(request, response); };
    std::string const any = ".*";
    m_server->Get(any, dispatcher);
    m_server->Post(any, dispatcher);
    m_server->Put(any, dispatcher);
    m_server->Patch(any, dispatcher);
    m_server->Delete(any, dispatcher);
    m_server->Options(any, dispatcher);
    // Picks a free port; a failed bind leaves nothing to test against, so the process aborts.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0) {
        std::fprintf(stderr, "the loopback test server cannot listen on 127.0.0.1\n");
        std::abort();
    }
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() is ignored until the accept loop runs.
    while (!m_server->is_running())
        std::this_thread::yield();
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    {
        std::lock_guard lock(m_mutex);
        // The flag is set before stop() so providers and handlers waiting in waitFor give up; the
        // server's threads can then finish and the join returns.
        m_stopping = true;
    }
    m_changed.notify_all();
    m_server->stop();
    m_thread.join();
}

std::string LoopbackHttpServer::url(std::string_view path) const
{
    return std::string(m_scheme == Scheme::https ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port) + std::string(path);
}

void LoopbackHttpServer::on(std::string method, std::string path, Handler handler)
{
    std::lock_guard lock(m_mutex);
    // The method and path must match exactly, case included, and a second handler for the same
    // pair replaces the first.
    m_routes[{ std::move(method), std::move(path) }] = std::move(handler);
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::vector<std::string> LoopbackHttpServer::requestedPaths() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> targets;
    for (auto const& request : m_requests)
        targets.push_back(request.target);
    return targets;
}

int LoopbackHttpServer::requestsFor(std::string_view path) const
{
    std::lock_guard lock(m_mutex);
    // Compares the path without its query, so "/a?x=1" counts for "/a".
    return static_cast<int>(std::count_if(m_requests.begin(), m_requests.end(), [&](auto const& request) { return request.path == path; }));
}

void LoopbackHttpServer::holdAfter(std::string const& path, std::size_t bytes)
{
    std::lock_guard lock(m_mutex);
    // A hold applies to file answers only, and a later call for the same path replaces it.
    m_held[path] = bytes;
}

void LoopbackHttpServer::release()
{
    {
        std::lock_guard lock(m_mutex);
        // The flag is never reset, so holds made after this do not block either.
        m_released = true;
    }
    m_changed.notify_all();
}

bool LoopbackHttpServer::waitForRelease() { return waitFor(m_released); }

void LoopbackHttpServer::waitForEnd() { waitFor(m_stopping); }

bool LoopbackHttpServer::waitFor(bool const& flag)
{
    std::unique_lock lock(m_mutex);
    // Either flag wakes the wait, and the flag is what it answers, so waitForRelease is false when
    // only stopping woke it.
    m_changed.wait(lock, [&] { return flag || m_stopping; });
    return flag;
}

void LoopbackHttpServer::dispatch(httplib::Request const& request, httplib::Response& response)
{
    Handler handler;
    std::shared_ptr<std::vector<std::uint8_t> const> file;
    {
        std::lock_guard lock(m_mutex);
        // Every request is recorded before routing, 404s included.
        m_requests.push_back({ request.method, request.path, request.target, { request.params.begin(), request.params.end() },
            { request.headers.begin(), request.headers.end() } });
        std::string const method = request.method == "HEAD" ? "GET" : request.method;
        // A route wins over a file, and files answer only GET and HEAD.
        if (auto route = m_routes.find({ method, request.path }); route != m_routes.end())
            handler = route->second;
        else if (auto found = m_files.find(request.path); found != m_files.end() && method == "GET")
            file = found->second;
    }
    // Handlers run outside the lock, so they may call on(), requests() or waitForRelease() without
    // deadlock.
    if (handler)
        handler(request, response);
    else if (file)
        answerFile(request, response, std::move(file));
    else
        response.status = 404;
}

void LoopbackHttpServer::answerFile(httplib::Request const& request, httplib::Response& response,
    std::shared_ptr<std::vector<std::uint8_t> const> bytes)
{
    // The server library would cut the body to the range asked for and say so: a media reader
    // then takes the file for one it can seek in, and asks again at other places.
    const_cast<httplib::Request&>(request).ranges.clear();
    std::size_t const size = bytes->size();
    // A file with no hold is sent whole, and a hold larger than the file is capped at its size.
    std::size_t held = size;
    {
        std::lock_guard lock(m_mutex);
        if (auto entry = m_held.find(request.path); entry != m_held.end())
            held = std::min(entry->second, size);
    }
    // Before release, a chunk stops at `held`, and the next call, at offset `held`, waits. A
    // 1000-byte file held after 100 sends 100 bytes, then waits; a false answer at the server's
    // end aborts the response.
    auto send = [this, bytes, held](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        if (offset >= held && !waitForRelease())
            return false;
        std::size_t const end = offset < held ? std::min(offset + length, held) : offset + length;
        return sink.write(reinterpret_cast<char const*>(bytes->data()) + offset, end - offset);
    };
    auto const query = request.target.find('?');
    // Any query containing the text "unsized" switches to a provider that gives no length.
    if (query == std::string::npos || request.target.find("unsized", query) == std::string::npos) {
        response.set_content_provider(size, "application/octet-stream", send);
        return;
    }
    response.set_content_provider("application/octet-stream", [send, size](std::size_t offset, httplib::DataSink& sink) {
        if (offset < size)
            return send(offset, size - offset, sink);
        // Once every byte has gone, done() ends the body.
        sink.done();
        return true;
    });
}

}
