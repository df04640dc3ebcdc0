#pragma once

// The device's system log as one process-wide sink. Native diagnostics and script log lines
// land here; the host may also have every line echoed to stderr.
//
// Threading: every function may be called from any thread at any time; lines from one thread
// keep their order. The sink lives for the whole process.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

class SystemLog {
public:
    enum class Level { debug, info, notice, error, fault };

    struct Line {
        Level level;
        std::string category;
        std::string text;

        bool operator==(Line const&) const = default;
    };

    // The oldest lines are dropped past this many, as the device log rotates too.
    static constexpr std::size_t capacity = 4096;

    static void write(Level, std::string_view category, std::string_view text);
    // A line at the default level with no category.
    static void write(std::string_view text) { write(Level::notice, {}, text); }

    // Off until the host turns it on.
    static void setEchoToStderr(bool);

    static std::string_view levelName(Level);

    // Test face.
    static std::vector<Line> lines();
    static void clear();

    SystemLog() = delete;
};

}
