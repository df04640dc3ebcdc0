/*
 * Keeps the process's log lines in one function-local sink: a bounded queue, guarded by a mutex
 * that write, setEchoToStderr, lines and clear all take, so each call sees the queue whole. write
 * drops the oldest line once the queue is full and then appends the new one. When echo is on,
 * write prints the line to stderr while still holding the lock, so echoed lines come out in the
 * same order as stored ones.
 */
#include "platform/foundation/system_log.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace foundation {
namespace {

struct Sink {
    std::mutex mutex;
    std::deque<SystemLog::Line> lines;
    bool echo = false;
};

Sink& sink()
{
    // Built on first use, and initialised only once even when several threads reach it at the same
    // moment.
    static Sink instance;
    return instance;
}

}

std::string_view SystemLog::levelName(Level level)
{
    switch (level) {
    case Level::debug: return "debug";
    case Level::info: return "info";
    case Level::notice: return "notice";
    case Level::error: return "error";
    case Level::fault: return "fault";
    }
    // Reached only for a Level value outside the named enumerators, such as one cast from an
    // integer.
    return "notice";
}

void SystemLog::write(Level level, std::string_view category, std::string_view text)
{
    auto& s = sink();
    std::lock_guard lock(s.mutex);
    // Checked before the push so the queue never holds more than capacity lines: at 4096 the
    // oldest line goes, and the new one brings the count back to 4096.
    if (s.lines.size() == capacity)
        s.lines.pop_front();
    s.lines.push_back({ level, std::string(category), std::string(text) });
    if (s.echo) {
        auto name = levelName(level);
        // "%.*s" prints exactly size() bytes, because a string_view need not end in a NUL.
        if (category.empty())
            std::fprintf(stderr, "%.*s: %.*s\n", int(name.size()), name.data(), int(text.size()), text.data());
        else
            std::fprintf(stderr, "[%.*s] %.*s: %.*s\n", int(category.size()), category.data(), int(name.size()),
                         name.data(), int(text.size()), text.data());
    }
}

void SystemLog::setEchoToStderr(bool on)
{
    auto& s = sink();
    std::lock_guard lock(s.mutex);
    s.echo = on;
}

std::vector<SystemLog::Line> SystemLog::lines()
{
    auto& s = sink();
    std::lock_guard lock(s.mutex);
    return { s.lines.begin(), s.lines.end() };
}

void SystemLog::clear()
{
    auto& s = sink();
    std::lock_guard lock(s.mutex);
    s.lines.clear();
}

}
