#pragma once

// A test app whose pages use the reflection bridge under the script-side name "invocation", on a
// fresh virtual-clock main loop, with the probe classes registered. Actions are called the way
// vexa.bridge.execSync calls them; records are compared as script values.

#include "bridge/invocation/tg_invocation.h"
#include "platform/foundation/json.h"
#include "platform/foundation/value.h"
#include "runtime/testing/test_app.h"
#include "tests/bridge/invocation/invocation_probe.h"
#include "tests/support/main_loop_fixture.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace foundation {
inline void PrintTo(Value const& value, std::ostream* out) { *out << writeJson(value); }
}

class InvocationTest : public testsupport::MainLoopFixture {
protected:
    using Value = foundation::Value;

    InvocationTest();

    // The action's answer through the frame's plugin host: a value, or nullopt for undefined.
    std::optional<Value> sync(std::string const& action, Value::Array arguments, TMBCoreAppFrame* frame = nullptr);
    // The answer's "value" (the key of an object or struct record).
    std::string keyOf(std::optional<Value> const& record) const;

    // The main frame's bridge.
    Ref<TGInvocation> bridge(TMBCoreAppFrame* frame = nullptr);
    // Keeps a native object in the main frame's bridge and answers its key.
    std::string keep(Ref<NSObject> object) { return bridge()->keepObject(std::move(object)); }
    template<class T>
    Ref<T> kept(std::string const& key) { return objc::ref_cast<T>(bridge()->objectForKey(key)); }

    // The results the main frame received for a callback id.
    std::vector<runtime::testing::BridgeRecorder::Result> resultsFor(std::string const& callbackId);

    static Value record(std::string const& type, Value value);
    static Value objectRecord(std::string const& className, std::string const& key);
    static Value::Array argumentRecords(std::initializer_list<std::pair<char const*, Value>> records);

    runtime::testing::TestApp app;
};
