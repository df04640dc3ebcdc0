#pragma once

// A running app whose page calls the zip plugin ("zip" → TGZip), with helpers to call an
// action (the callback id goes last, as every zip action takes it) and read its one answer.

#include "bridge/zip/register_zip_classes.h"
#include "platform/foundation/value.h"
#include "runtime/testing/test_app.h"
#include "tests/support/main_loop_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace ziptest {

using foundation::Value;
using Path = std::filesystem::path;
using Result = runtime::testing::BridgeRecorder::Result;

runtime::testing::TestApp::Options zipPluginApp(Value settings = {});

class ZipPluginFixture : public testsupport::MainLoopFixture {
protected:
    explicit ZipPluginFixture(Value settings = {});

    Path www() const;
    Path doc() const;
    // A folder of the sandbox that is no script root.
    Path outside() const;

    // Calls [arguments..., callbackId] and answers the one result, waiting for background work.
    Result call(std::string const& action, Value::Array arguments);
    // The error code of an answer, 0 for a success.
    static std::int64_t errorCode(Result const&);

    runtime::testing::TestApp app;

private:
    int m_calls { 0 };
};

void writeFile(Path const& path, std::string const& bytes);
std::string readFile(Path const& path);
// Every path below the folder (folders with a trailing "/") with each file's bytes.
std::map<std::string, std::string> treeOf(Path const& folder);
// Runs a shell command; answers its exit status.
int run(std::string const& command);
// The command that runs Debian's Python (its zipfile module is a peer reader).
std::string python();
std::string quoted(Path const& path);

}
