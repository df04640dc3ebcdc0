#include "tests/support/network_test_server.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <memory>

namespace testsupport {

namespace {

// Owns a fresh P-256 key and an empty certificate, each released through its OpenSSL free
// function.
struct Certificate {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key { EVP_EC_gen("P-256"), EVP_PKEY_free };
    std::unique_ptr<X509, decltype(&X509_free)> cert { X509_new(), X509_free };
};

// A certificate for 127.0.0.1 that no authority signed.
Certificate selfSigned()
{
    Certificate made;
    X509* cert = made.cert.get();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // The value 2 selects X.509 version 3, which the subject alternative name extension below
    // requires.
    X509_set_version(cert, 2);
    // Validity runs from an hour before now to an hour after, so a slightly early client clock
    // still accepts it.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, made.key.get());
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<unsigned char const*>("127.0.0.1"), -1, -1, 0);
    // Using the subject as the issuer is what makes the certificate self-signed; it is then signed
    // with its own key.
    X509_set_issuer_name(cert, name);
    X509_EXTENSION* altName = X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, "IP:127.0.0.1");
    X509_add_ext(cert, altName, -1);
    X509_EXTENSION_free(altName);
    X509_sign(cert, made.key.get(), EVP_sha256());
    return made;
}

std::unique_ptr<httplib::Server> makeServer(NetworkTestServer::Scheme scheme)
{
    // Plain HTTP needs no certificate, so none is generated.
    if (scheme == NetworkTestServer::Scheme::http)
        return std::make_unique<httplib::Server>();
    auto certificate = selfSigned();
    return std::make_unique<httplib::SSLServer>(certificate.cert.get(), certificate.key.get());
}

// Quotes the text as a JSON string, escaping only quotes and backslashes: ab"c becomes "ab\"c".
std::string jsonText(std::string const& text)
{
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

}

NetworkTestServer::NetworkTestServer(Scheme scheme)
    : m_scheme(scheme)
    , m_server(makeServer(scheme))
{
    // A client that went away must not end the test process.
    std::signal(SIGPIPE, SIG_IGN);
    // One request per connection, so that stopping never waits on an idle keep-alive.
    m_server->set_keep_alive_max_count(1);
    // Routes are in place before the port is bound, so no request can find a route missing.
    addRoutes();
    // Any free port is taken; a zero or negative result means binding failed, and the test process
    // stops there.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0) {
        std::fprintf(stderr, "the XHR test server cannot listen on 127.0.0.1\n");
        std::abort();
    }
    // listen_after_bind() serves on this thread until stop() is called.
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
}

NetworkTestServer::~NetworkTestServer()
{
    {
        std::lock_guard lock(m_mutex);
        // Setting m_stopping under the mutex means a waiter cannot check its predicate and then
        // fall asleep having missed the change.
        m_stopping = true;
    }
    // Stalled handlers are woken before stop() so that their requests end and the thread being
    // joined can finish.
    m_changed.notify_all();
    m_server->stop();
    m_thread.join();
}

std::string NetworkTestServer::url(std::string_view path) const
{
    return std::string(m_scheme == Scheme::https ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port) + std::string(path);
}

int NetworkTestServer::requestsFor(std::string const& path) const
{
    // A path never requested answers 0 without adding an entry.
    std::lock_guard lock(m_mutex);
    auto found = m_requests.find(path);
    return found == m_requests.end() ? 0 : found->second;
}

// Builds "0\n1\n2\n..." until at least `length` bytes, then cuts the extra: length 5 gives
// "0\n1\n2". Length 0 gives an empty string.
std::string countingText(std::size_t length)
{
    std::string text;
    text.reserve(length + 16);
    for (std::size_t n = 0; text.size() < length; ++n)
        text += std::to_string(n) + "\n";
    text.resize(length);
    return text;
}

void NetworkTestServer::releaseSplit()
{
    {
        std::lock_guard lock(m_mutex);
        // The flag stays set, so /split requests made after the release send both parts without
        // waiting.
        m_splitReleased = true;
    }
    m_changed.notify_all();
}

void NetworkTestServer::count(std::string const& path)
{
    std::lock_guard lock(m_mutex);
    // The first request for a path creates its entry at 0 before the increment. The key is the
    // path without its query, so /bytes?n=5 counts under /bytes.
    ++m_requests[path];
}

void NetworkTestServer::waitFor(bool const& flag)
{
    std::unique_lock lock(m_mutex);
    // `flag` refers to a member read under m_mutex in the predicate, so each wakeup rechecks it
    // and a spurious one goes back to sleep.
    m_changed.wait(lock, [&] { return flag || m_stopping; });
}

void NetworkTestServer::addRoutes()
{
    using httplib::DataSink;
    using httplib::Request;
    using httplib::Response;
    auto& server = *m_server;
    // Counting happens before the handler runs, so a stalled request is already counted while it
    // hangs.
    auto counted = [this](auto handler) {
        return [this, handler](Request const& request, Response& response) {
            count(request.path);
            handler(request, response);
        };
    };

    // One counted handler is built and then registered for GET, POST and PUT.
    auto echo = counted([](Request const& request, Response& response) {
        response.set_header("X-Reply", "yes");
        response.headers.emplace("X-Twice", "one");
        response.headers.emplace("X-Twice", "two");
        response.set_content("{\"method\":" + jsonText(request.method) + ",\"body\":" + jsonText(request.body)
                + ",\"test\":" + jsonText(request.get_header_value("X-Test")) + "}",
            "application/json");
    });
    server.Get("/echo", echo);
    server.Post("/echo", echo);
    server.Put("/echo", echo);
    server.Get("/chunked", counted([](Request const&, Response& response) {
        response.set_chunked_content_provider("text/plain; charset=utf-8", [](std::size_t, DataSink& sink) {
            for (std::string_view part : { "alpha ", "beta ", "gamma" })
                sink.write(part.data(), part.size());
            sink.done();
            return true;
        });
    }));
    server.Get("/unknown-length", counted([](Request const&, Response& response) {
        response.set_content_provider("text/plain", [](std::size_t, DataSink& sink) {
            sink.write("no length here", 14);
            sink.done();
            return true;
        });
    }));
    server.Get("/split", counted([this](Request const&, Response& response) {
        response.set_chunked_content_provider("text/plain", [this](std::size_t, DataSink& sink) {
            sink.write(kSplitFirst.data(), kSplitFirst.size());
            // The serving thread blocks here between the two chunks until releaseSplit() is called
            // or the server is being destroyed.
            waitFor(m_splitReleased);
            sink.write(kSplitRest.data(), kSplitRest.size());
            sink.done();
            return true;
        });
    }));
    server.Get("/gbk", counted([](Request const& request, Response& response) {
        std::string type = "text/plain";
        if (request.has_param("charset"))
            type += "; charset=" + request.get_param_value("charset");
        response.set_content(std::string(kGbkBody), type.c_str());
    }));
    server.Get("/empty", counted([](Request const&, Response& response) { response.set_content("", "text/plain"); }));
    server.Get("/bytes", counted([](Request const& request, Response& response) {
        response.set_content(std::string(std::stoul(request.get_param_value("n")), 'x'), "text/plain");
    }));
    server.Get("/counting", counted([](Request const& request, Response& response) {
        auto const text = std::make_shared<std::string>(countingText(std::stoul(request.get_param_value("n"))));
        response.set_chunked_content_provider("text/plain", [text](std::size_t offset, DataSink& sink) {
            // Each call sends up to 64 KiB starting at the bytes already taken, and calls done()
            // after the piece that reaches the end. For n = 150000 the pieces are 65536, 65536 and
            // 18928.
            std::size_t const piece = std::min<std::size_t>(64 * 1024, text->size() - offset);
            sink.write(text->data() + offset, piece);
            if (offset + piece == text->size())
                sink.done();
            return true;
        });
    }));
    server.Get("/missing", counted([](Request const&, Response& response) {
        response.status = 404;
        response.set_content("nothing here", "text/plain");
    }));
    server.Get("/redirect", counted([](Request const&, Response& response) { response.set_redirect("/echo"); }));
    server.Get("/auth", counted([](Request const& request, Response& response) {
        // "me:pw" in base64.
        if (request.get_header_value("Authorization") == "Basic bWU6cHc=") {
            response.set_content("welcome", "text/plain");
            return;
        }
        response.status = 401;
        response.set_header("WWW-Authenticate", "Basic realm=\"test\"");
        response.set_content("who are you?", "text/plain");
    }));
    // Only the destructor sets m_stopping, so this request gets no answer while the server lives.
    server.Get("/stall", counted([this](Request const&, Response&) { waitFor(m_stopping); }));
    server.Get("/stall-body", counted([this](Request const&, Response& response) {
        response.set_chunked_content_provider("text/plain", [this](std::size_t, DataSink& sink) {
            sink.write("partial", 7);
            waitFor(m_stopping);
            // Reporting failure after the wait makes the server drop the body instead of ending
            // it.
            return false;
        });
    }));
}

}
