#pragma once

// Runs the vexa-shell program (or another build of it) to its end with the given arguments, its
// standard output and error caught in files of a scratch folder. The child inherits the
// environment (sanitizer options included).

#include <filesystem>
#include <string>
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

// Runs it until its standard output holds the marker, then kills it (SIGKILL), as the system
// ends an app without a word; `out` is what it printed by then, `status` -1.
ShellRun killShellOncePrinted(std::vector<std::string> const& arguments, std::filesystem::path const& scratch,
    std::string const& marker, std::string const& program = kShellPath);

}
