#include "tests/support/loopback_http_server.h"

#include <arpa/inet.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

LoopbackHttpServer::LoopbackHttpServer(std::map<std::string, std::vector<std::uint8_t>> files) : m_files(std::move(files))
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
        || ::listen(m_listener, 8) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::perror("loopback server");
        std::abort();
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_released.notify_all();
    // Wakes the blocked accept.
    ::shutdown(m_listener, SHUT_RDWR);
    m_thread.join();
    ::close(m_listener);
}

std::string LoopbackHttpServer::url(std::string const& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<std::string> LoopbackHttpServer::requestedPaths() const
{
    std::lock_guard lock(m_mutex);
    return m_requested;
}

void LoopbackHttpServer::holdAfter(std::string const& path, std::size_t bytes)
{
    std::lock_guard lock(m_mutex);
    m_held[path] = bytes;
}

void LoopbackHttpServer::release()
{
    {
        std::lock_guard lock(m_mutex);
        m_release = true;
    }
    m_released.notify_all();
}

void LoopbackHttpServer::serve()
{
    while (!m_stopping) {
        int connection = ::accept(m_listener, nullptr, nullptr);
        if (connection < 0)
            return;
        answer(connection);
        ::close(connection);
    }
}

void LoopbackHttpServer::answer(int connection)
{
    std::string request;
    char buffer[1024];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        auto got = ::recv(connection, buffer, sizeof(buffer), 0);
        if (got <= 0)
            return;
        request.append(buffer, std::size_t(got));
    }
    auto start = request.find(' ') + 1;
    auto path = request.substr(start, request.find(' ', start) - start);
    {
        std::lock_guard lock(m_mutex);
        m_requested.push_back(path);
    }
    auto const query = path.find('?');
    auto file = m_files.find(path.substr(0, query));
    bool const unsized = query != std::string::npos && path.find("unsized", query) != std::string::npos;
    std::string head = file == m_files.end()
        ? "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"
        : "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
            + (unsized ? std::string() : "Content-Length: " + std::to_string(file->second.size()) + "\r\n")
            + "Connection: close\r\n\r\n";
    std::string response = head;
    if (file != m_files.end())
        response.append(file->second.begin(), file->second.end());
    std::size_t held = response.size();
    {
        std::lock_guard lock(m_mutex);
        if (auto entry = m_held.find(path); entry != m_held.end() && file != m_files.end())
            held = head.size() + std::min(entry->second, file->second.size());
    }
    std::size_t sent = 0;
    while (sent < response.size()) {
        if (sent == held) {
            std::unique_lock lock(m_mutex);
            m_released.wait(lock, [this] { return m_release || m_stopping; });
            if (m_stopping)
                return;
        }
        std::size_t const end = sent < held ? held : response.size();
        auto put = ::send(connection, response.data() + sent, end - sent, MSG_NOSIGNAL);
        if (put <= 0)
            return;
        sent += std::size_t(put);
    }
}

}
