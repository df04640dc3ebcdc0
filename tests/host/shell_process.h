#pragma once

// Runs the vexa-shell program (or another build of it) to its end with the given arguments, its
// standard output and error caught in files of a scratch folder. The child inherits the
// environment (sanitizer options included). Each run leads a session of its own, so the
// processes it starts stay in that session whoever becomes their parent.

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace hosttest {

inline constexpr char kShellPath[] = VEXA_SHELL_PATH;
// vexa-shell with the components host tests place in pages (test_shell/).
inline constexpr char kTestShellPath[] = VEXA_TEST_SHELL_PATH;

struct ShellRun {
    // The exit status, or -1 when the program did not exit normally.
    int status;
    std::string out;
    std::string err;
};

// The bytes of a file; empty when it cannot be read.
std::string fileContents(std::filesystem::path const& file);

ShellRun runShell(std::vector<std::string> const& arguments, std::filesystem::path const& scratch,
    std::string const& program = kShellPath);

// A run left going, its standard output read through a pipe. A run still going when this goes is
// killed.
class RunningShell {
public:
    RunningShell(std::vector<std::string> const& arguments, std::filesystem::path const& scratch,
        std::string const& program = kShellPath);
    ~RunningShell();
    RunningShell(RunningShell const&) = delete;
    RunningShell& operator=(RunningShell const&) = delete;

    // Also the run's session and process group; -1 when it did not start.
    pid_t pid() const { return m_pid; }
    // Reads its standard output until that holds the marker or ends; answers whether it holds it.
    bool readUntil(std::string const& marker);
    // Waits for its end; `out` is what readUntil read.
    ShellRun wait();

private:
    std::filesystem::path m_scratch;
    std::string m_program;
    pid_t m_pid { -1 };
    int m_out { -1 };
    std::string m_read;
};

// Runs it until its standard output holds the marker, then kills it (SIGKILL), as the system
// ends an app without a word; `out` is what it printed by then, `status` -1.
ShellRun killShellOncePrinted(std::vector<std::string> const& arguments, std::filesystem::path const& scratch,
    std::string const& marker, std::string const& program = kShellPath);

}
