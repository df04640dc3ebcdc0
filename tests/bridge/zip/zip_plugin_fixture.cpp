/*
 * Builds a test app that loads the zip plugin, and gives tests its folders, a way to call its
 * actions and read the one answer, and file and shell helpers for checking results. zipPluginApp
 * registers the classes before the options reach TestApp. The fixture constructor then creates the
 * www and document folders, and call numbers its callback ids from a counter held by each fixture.
 */
#include "tests/bridge/zip/zip_plugin_fixture.h"

#include "runtime/app/tmb_core_app.h"
#include "runtime/media/register_media_service_classes.h"
#include "runtime/window/tmb_core_app_frame.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/wait.h>

namespace ziptest {

runtime::testing::TestApp::Options zipPluginApp(Value settings)
{
    // Registered before the options reach TestApp, so the class "TGZip" is known when the app
    // loads the plugin.
    bridge::registerZipClasses();
    // Compression reaches the video model by class name, as in the host's media module.
    runtime::media::registerMediaServiceClasses();
    runtime::testing::TestApp::Options options;
    options.plugins = { { "zip", "TGZip" } };
    options.settings = std::move(settings);
    return options;
}

ZipPluginFixture::ZipPluginFixture(Value settings) : app(zipPluginApp(std::move(settings)))
{
    // Made up front so tests can place and read files under both roots without creating them
    // first.
    std::filesystem::create_directories(www());
    std::filesystem::create_directories(doc());
}

Path ZipPluginFixture::www() const { return app.app()->appInfo()->wwwPath(); }

Path ZipPluginFixture::doc() const { return app.app()->appInfo()->documentPath(); }

Path ZipPluginFixture::outside() const
{
    // Created on each call; create_directories leaves an existing folder alone.
    auto folder = app.sandbox().home() / "Outside";
    std::filesystem::create_directories(folder);
    return folder;
}

Result ZipPluginFixture::call(std::string const& action, Value::Array arguments)
{
    // Ids run cb1, cb2, and so on, so a later call's answer is never taken for an earlier
    // callback's.
    auto const callbackId = "cb" + std::to_string(++m_calls);
    arguments.push_back(callbackId);
    auto answers = app.call(*app.mainFrame(), "zip", action, Value(std::move(arguments)), callbackId,
        runtime::testing::TestApp::Wait::ForAnAnswer);
    EXPECT_TRUE(answers) << action;
    // Exactly one answer is expected; with none, an empty Result comes back so the test can go on
    // after the recorded failure.
    EXPECT_TRUE(answers && answers->size() == 1) << action;
    return answers && !answers->empty() ? answers->front() : Result {};
}

std::int64_t ZipPluginFixture::errorCode(Result const& result)
{
    // Status 2 is read as an error whose message has a "code" field; any other status gives 0.
    return result.status() == 2 ? result.message()["code"].asInt() : 0;
}

void writeFile(Path const& path, std::string const& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    // Parent folders are made first, since ofstream does not create them.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readFile(Path const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::map<std::string, std::string> treeOf(Path const& folder)
{
    std::map<std::string, std::string> tree;
    for (auto const& entry : std::filesystem::recursive_directory_iterator(folder)) {
        // Keys are relative with forward slashes, e.g. "a/b.txt"; folders get a trailing "/" and
        // no bytes, so an empty folder still shows.
        auto name = entry.path().lexically_relative(folder).generic_string();
        if (entry.is_directory())
            tree[name + "/"] = "";
        else
            tree[name] = readFile(entry.path());
    }
    return tree;
}

int run(std::string const& command)
{
    int const status = std::system(command.c_str());
    // A command ended by a signal has no exit status and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string python()
{
    // A Python found first on PATH may be a slow version-manager shim.
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

std::string quoted(Path const& path)
{
    // Single quotes stop the shell from expanding anything; an embedded quote becomes '\'' (close,
    // escaped quote, reopen), so it's turns into 'it'\''s'.
    std::string text = "'";
    for (char c : path.string())
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

}
