#pragma once

// Sets the process's time zone (TZ) for a scope and puts the old one back after it, so that
// local dates read the same on every machine. Give a POSIX rule ("JST-9"): it needs no zone files.

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace testsupport {

class FixedTimeZone {
public:
    explicit FixedTimeZone(char const* zone)
    {
        if (char const* old = std::getenv("TZ"))
            m_previous = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~FixedTimeZone()
    {
        if (m_previous)
            ::setenv("TZ", m_previous->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    FixedTimeZone(FixedTimeZone const&) = delete;
    FixedTimeZone& operator=(FixedTimeZone const&) = delete;

private:
    std::optional<std::string> m_previous;
};

}
