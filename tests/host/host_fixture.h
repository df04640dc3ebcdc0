#pragma once

// A scratch folder per test holding the app folders it writes and their sandboxes, and runs of
// vexa-shell over them.

#include "tests/host/shell_process.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace uikit {
class UIImage;
}

namespace hosttest {

// A pixel of a screenshot and its colour as RGBA; `equal` false: any colour but that one.
struct PixelProbe {
    int x, y;
    std::uint32_t rgba;
    bool equal { true };
};

// Each probe's pixel of the image, each mismatch reported at its place.
void expectPixels(uikit::UIImage const& image, std::vector<PixelProbe> const& probes);

// The windows plugin as "UI", and page functions that call it: ui(action, P) runs an action,
// query(action, P) answers one at once.
inline constexpr char kWindowsPlugins[] = R"({"UI": "TGUI"})";
inline constexpr char kWindowCalls[] = R"(
function ui(action, P) { vexa.bridge.exec('UI', 'execMethod', ['UI', action, P]); }
function query(action, P) { return vexa.bridge.execSync('UI', 'syncExecMethod', ['UI', action, P]); }
)";

class HostRun : public ::testing::Test {
protected:
    HostRun();
    ~HostRun() override;

    // An app folder whose launch page is the script. `plugins` is the manifest's plugin table as
    // JSON; by default the storage plugin is there as "storage". `settings`: the manifest's.
    std::filesystem::path writeApp(std::string const& script, std::string const& id = "host.test",
        std::string const& plugins = R"({"storage": "TGNStorage"})", std::string const& settings = "{}");
    // An app folder whose launch page is the HTML text, for the browser engine.
    std::filesystem::path writePage(std::string const& html, std::string const& id, std::string const& plugins = "{}");
    // The folder of the app's private documents ("_doc") in the sandbox of run().
    std::filesystem::path documentsOf(std::string const& id, std::string const& sandbox = "sandbox") const;

    // Runs the app with its sandbox in the scratch folder, in the engine VEXA_HOST_ENGINE names
    // (the host's default when unset), then the extra options.
    ShellRun run(std::filesystem::path const& app, std::vector<std::string> options = {}, std::string sandbox = "sandbox");
    // The command line of such a run.
    std::vector<std::string> runArguments(std::filesystem::path const& app, std::vector<std::string> const& options = {},
        std::string const& sandbox = "sandbox") const;
    // The same, killed once its output holds the marker (killShellOncePrinted).
    ShellRun runUntilKilled(std::filesystem::path const& app, std::string const& marker, std::string sandbox = "sandbox");

    // The engine the pages run in: "page" or "script".
    static std::string engine();
    // Whether pages run in the browser engine (cases that need real HTML pages skip otherwise).
    static bool runsPageEngine();

    std::filesystem::path scratch;
    // The program runs start.
    std::string shell = kShellPath;
};

}
