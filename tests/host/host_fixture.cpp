/*
 * The HostRun fixture: the constructor makes a fresh scratch folder under the temp directory, and
 * the destructor deletes it with everything below it. writeApp and writePage lay out app folders
 * in it, and documentsOf names where an app's _doc lands in a sandbox there. run and
 * runUntilKilled build a vexa-shell command line whose sandbox also lies in scratch, so runs with
 * the same sandbox name in one test share that sandbox.
 */
#include "tests/host/host_fixture.h"

#include "platform/foundation/file_manager.h"
#include "platform/uikit/ui_image.h"

#include <cstdlib>

namespace hosttest {

void expectPixels(uikit::UIImage const& image, std::vector<PixelProbe> const& probes)
{
    for (auto const& probe : probes) {
        // `equal` picks whether the pixel must match the colour or must differ from it; each
        // failure names its x,y.
        if (probe.equal)
            EXPECT_EQ(image.pixelAt(probe.x, probe.y), probe.rgba) << probe.x << "," << probe.y;
        else
            EXPECT_NE(image.pixelAt(probe.x, probe.y), probe.rgba) << probe.x << "," << probe.y;
    }
}

HostRun::HostRun()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vexa-host-test-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so pattern ends up naming the folder it made.
    if (!mkdtemp(pattern.data()))
        ADD_FAILURE() << "cannot make a scratch folder";
    scratch = pattern;
}

HostRun::~HostRun()
{
    std::filesystem::remove_all(scratch);
}

std::filesystem::path HostRun::writeApp(std::string const& script, std::string const& id, std::string const& plugins,
    std::string const& settings)
{
    auto const folder = scratch / id;
    auto& files = foundation::NSFileManager::defaultManager();
    EXPECT_TRUE(files.createDirectoryAtPath(folder / "www", true));
    // The manifest is assembled as text: plugins and settings go in as raw JSON, and the id is
    // quoted as it is.
    EXPECT_TRUE(files.writeFileAtomically(folder / "manifest.json",
        "{\"id\": \"" + id + "\", \"launch\": \"index.js\", \"plugins\": " + plugins + ", \"settings\": " + settings + "}"));
    EXPECT_TRUE(files.writeFileAtomically(folder / "www" / "index.js", script));
    return folder;
}

std::filesystem::path HostRun::writePage(std::string const& html, std::string const& id, std::string const& plugins)
{
    auto folder = writeApp("", id, plugins);
    auto& files = foundation::NSFileManager::defaultManager();
    EXPECT_TRUE(files.writeFileAtomically(folder / "www" / "index.html", html));
    // The manifest is rewritten to launch index.html, with no settings; the empty index.js that
    // writeApp left stays beside it.
    EXPECT_TRUE(files.writeFileAtomically(folder / "manifest.json",
        "{\"id\": \"" + id + "\", \"launch\": \"index.html\", \"plugins\": " + plugins + "}"));
    return folder;
}

std::filesystem::path HostRun::documentsOf(std::string const& id, std::string const& sandbox) const
{
    // For id host.www this is scratch/sandbox/host.www/Library/Runtime/apps/host.www/doc.
    return scratch / sandbox / id / "Library" / "Runtime" / "apps" / id / "doc";
}

ShellRun HostRun::runUntilKilled(std::filesystem::path const& app, std::string const& marker, std::string sandbox)
{
    return killShellOncePrinted({ app.string(), "--sandbox", (scratch / sandbox).string() }, scratch, marker, shell);
}

std::string HostRun::engine()
{
    char const* chosen = std::getenv("VEXA_HOST_ENGINE");
    // An unset or empty variable gives "page".
    return chosen && *chosen ? chosen : "page";
}

bool HostRun::runsPageEngine() { return engine() == "page"; }

std::vector<std::string> HostRun::runArguments(std::filesystem::path const& app, std::vector<std::string> const& options,
    std::string const& sandbox) const
{
    // The engine is always named, and the caller's options come after it.
    std::vector<std::string> arguments { app.string(), "--sandbox", (scratch / sandbox).string(), "--engine", engine() };
    arguments.insert(arguments.end(), options.begin(), options.end());
    return arguments;
}

ShellRun HostRun::run(std::filesystem::path const& app, std::vector<std::string> options, std::string sandbox)
{
    return runShell(runArguments(app, options, sandbox), scratch, shell);
}

}
