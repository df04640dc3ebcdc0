#pragma once

// A started app whose configuration maps "storage" to TGNStorage. The plugin is made on the
// first call, so legacy files written into dataFolder() before it are migrated by that call.

#include "platform/foundation/value.h"
#include "runtime/pluginhost/tmb_plugin_host.h"
#include "runtime/testing/bridge_recorder.h"
#include "runtime/testing/test_app.h"
#include "tests/support/main_loop_fixture.h"

#include <filesystem>
#include <string>
#include <vector>

namespace storagefixtures {

class StorageFixture : public testsupport::MainLoopFixture {
protected:
    using Value = foundation::Value;
    using SyncAnswer = TMBPluginHost::SyncAnswer;
    using Result = runtime::testing::BridgeRecorder::Result;

    // `features`: the app's feature entries (the plugin's setting lives there).
    explicit StorageFixture(Value features = {});

    std::filesystem::path dataFolder() const;
    std::string const& appID() const;

    // A synchronous call from the launch page; a null `arguments` passes none.
    SyncAnswer sync(std::string const& action, Value arguments);
    // An asynchronous call from the launch page; answers what callback "cb" received.
    std::vector<Result> async(std::string const& action, Value arguments);

    // The items of the app's storage domain in memory.
    Value::Dictionary items() const;
    // The items a new process would read from the domain's file.
    Value::Dictionary itemsOnDisk() const;

    // Closes the app and starts it again, as a new process would find it. `cleanly` false:
    // the process stops first, so what was only in memory is lost.
    void reopen(bool cleanly);

    void writeDataFile(std::string const& name, Value::Bytes const& bytes);
    bool dataFileExists(std::string const& name) const;

    runtime::testing::TestApp app;
};

}
