#pragma once

// A running app whose page calls the file plugin ("file" → TGFile), with helpers to call an
// action and read the one answer its page received, and to lay files out in the four roots.

#include "bridge/file/register_file_classes.h"
#include "bridge/file/tg_file_error.h"
#include "bridge/fileinfo/register_file_info_classes.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/value.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/paths/jt_path_util.h"
#include "runtime/testing/test_app.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "tests/support/fresh_process_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace filetest {

using foundation::Value;
using Path = std::filesystem::path;
using Result = runtime::testing::BridgeRecorder::Result;

// What errorCode() answers for a success.
inline constexpr std::int64_t kNoError = 0;

inline runtime::testing::TestApp::Options filePluginApp(Value settings = {})
{
    bridge::registerFileClasses();
    bridge::registerFileInfoClasses();
    runtime::testing::TestApp::Options options;
    options.plugins = { { "file", "TGFile" } };
    options.settings = std::move(settings);
    return options;
}

class FilePluginFixture : public testsupport::FreshProcessFixture {
protected:
    // `settings`: the app manifest's.
    explicit FilePluginFixture(Value settings = {}) : app(filePluginApp(std::move(settings)))
    {
        for (auto const& root : { www(), doc(), documents(), downloads() })
            std::filesystem::create_directories(root);
    }

    Path www() const { return app.app()->appInfo()->wwwPath(); }
    Path doc() const { return app.app()->appInfo()->documentPath(); }
    Path documents() const { return JTPathUtil::runtimeDocumentPath(); }
    Path downloads() const { return JTPathUtil::runtimeDownloadPath(); }
    // A folder of the sandbox that is no root.
    Path outside() const
    {
        auto folder = app.sandbox().home() / "Outside";
        std::filesystem::create_directories(folder);
        return folder;
    }

    // Sends [callbackId, parameters] and answers every result the page got for it.
    std::vector<Result> send(std::string const& action, Value parameters)
    {
        auto callbackId = nextCallbackId();
        auto answers = app.call(*app.mainFrame(), "file", action, Value::array({ callbackId, std::move(parameters) }), callbackId);
        EXPECT_TRUE(answers) << action;
        return answers ? *answers : std::vector<Result> {};
    }
    // The one answer of an action given [callbackId, parameters], waiting for background work.
    Result call(std::string const& action, Value parameters) { return callWith(action, { std::move(parameters) }); }
    // The same with [callbackId, arguments...].
    Result callWith(std::string const& action, Value::Array arguments)
    {
        auto callbackId = nextCallbackId();
        arguments.insert(arguments.begin(), callbackId);
        auto answers = app.call(*app.mainFrame(), "file", action, Value(std::move(arguments)), callbackId,
            runtime::testing::TestApp::Wait::ForAnAnswer);
        EXPECT_TRUE(answers) << action;
        EXPECT_TRUE(answers && answers->size() == 1) << action;
        return answers && !answers->empty() ? answers->front() : Result {};
    }
    // Waits for the first answer to the callback id and checks that it is the only one.
    Result answerTo(std::string const& callbackId, std::string const& action = {})
    {
        auto frameID = app.mainFrame()->frameID();
        runUntil([&] { return !app.recorder().resultsFor(frameID, callbackId).empty(); });
        app.runUntilIdle();
        auto results = app.recorder().resultsFor(frameID, callbackId);
        EXPECT_EQ(results.size(), 1u) << action;
        return results.empty() ? Result {} : results.front();
    }
    std::string nextCallbackId() { return "cb" + std::to_string(++m_calls); }
    // The error code of an answer (tg_file_error.h), kNoError for a success.
    static std::int64_t errorCode(Result const& result)
    {
        return result.status() == 2 ? result.message()["code"].asInt() : kNoError;
    }

    static void writeFile(Path const& path, std::string const& bytes)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string readFile(Path const& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    static std::string dirPath(Path const& path) { return path.string() + "/"; }

    runtime::testing::TestApp app;

private:
    int m_calls { 0 };
};

}
