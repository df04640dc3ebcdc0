// The reflection bridge as a page script uses it: vexa.bridge.execSync from a page in a frame,
// with protocol and block callbacks coming back to the page's own functions.

#include "tests/bridge/invocation/invocation_fixture.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/send.h"
#include "runtime/window/tmb_core_app_frame.h"

namespace {

using foundation::Value;

// The page makes these calls as it loads. It creates a probe, sets and reads its title, and calls
// a class method. It reads a structure and passes it back, and implements ProbeDelegate with a
// callback that pushes each message onto events. It gives the probe a block whose callback also
// pushes onto events. Finally, answers holds the first answers as JSON.
constexpr char pageScript[] = R"js(
var events = [];
function call(action, args) { return vexa.bridge.execSync("invocation", action, args); }
var probe = call("__newObject", ["InvocationProbe"]);
call("__vexaSetAttribute", [probe.value, "title", [{ type: "string", value: "from the page" }]]);
var title = call("__vexaGetAttribute", [probe.value, "title"]);
var sum = call("invoke", ["InvocationProbe", "sum:and:", [{ type: "number", value: 2 }, { type: "number", value: 40 }]]);
var sample = call("__exec", [probe.value, "sample"]);
call("__exec", [probe.value, "takeSample:", [{ type: "struct", value: sample.value }]]);
var delegateId = vexa.bridge.callbackId(function (message) { events.push(message); }, function () {});
var delegate = call("implements", ["page-delegate", "ProbeDelegate", ["probe:changedCount:enabled:ratio:"], delegateId]);
var blockId = vexa.bridge.callbackId(function (message) { events.push({ block: message }); }, function () {});
call("__exec", [probe.value, "takeBlock:", [{ type: "@block(B)", value: blockId }]]);
var answers = JSON.stringify({ probe: probe, title: title, sum: sum, sample: sample, delegate: delegate });
)js";

class PageScriptTest : public InvocationTest {
protected:
    // Evaluates a script in the page and parses its string result as JSON. A non-string result
    // fails the test and gives an empty Value, and unparsable text gives a default Value.
    Value evaluateJson(std::string const& script)
    {
        auto answer = app.evaluate(*frame, script);
        auto text = objc::ref_cast<foundation::NSString>(answer.result);
        if (!text) {
            ADD_FAILURE() << script << " gave no text";
            return {};
        }
        auto parsed = foundation::parseJson(text->string());
        return parsed ? *parsed : Value();
    }

    // Opened after the base fixture has built the app, under the window id "page", with the page
    // script above.
    Ref<TMBCoreAppFrame> frame = app.openFrame(pageScript, "page");
};

TEST_F(PageScriptTest, APageCallsNativeMethodsAndHearsBackFromThem)
{
    ASSERT_TRUE(frame);
    Value answers = evaluateJson("answers");
    std::string probeKey = answers["probe"]["value"].asString();
    EXPECT_EQ(answers["probe"], objectRecord("InvocationProbe", probeKey));
    EXPECT_EQ(answers["title"], record("basic", "from the page"));
    EXPECT_EQ(answers["sum"], record("basic", 42));
    EXPECT_EQ(answers["sample"]["type"], "struct");
    EXPECT_EQ(answers["delegate"], objectRecord("JSImplements", "page-delegate"));

    auto pageBridge = bridge(frame.get());
    // The probe key belongs to the page frame's bridge, not the main frame's.
    auto probe = objc::ref_cast<InvocationProbe>(pageBridge->objectForKey(probeKey));
    ASSERT_TRUE(probe);
    // The struct record read from sample went back through takeSample: and arrived with both
    // members intact.
    EXPECT_EQ(probe->receivedSample.weight, 2.5) << "the structure came back intact";
    EXPECT_EQ(probe->receivedSample.grade, 'A');
    ASSERT_TRUE(probe->receivedBlock);

    // Sends the delegate method natively with a null sender, count 3, false and 1.5. The block is
    // then called once with true and once with false.
    objc::send(pageBridge->objectForKey("page-delegate"), "probe:changedCount:enabled:ratio:", Ref<NSObject>(), 3L, false, 1.5);
    probe->receivedBlock->call<void>(true);
    probe->receivedBlock->call<void>(false);
    // Runs the loop so the callbacks queued for the page reach its functions before events is
    // read.
    app.runUntilIdle();

    // The null sender arrives as an empty dictionary. Protocol arguments come back as "basic"
    // records, and block arguments as "base" records.
    EXPECT_EQ(evaluateJson("JSON.stringify(events)"), Value::array({
        Value::dictionary({ { "method", "probe:changedCount:enabled:ratio:" },
            { "arguments", Value::array({ Value::Dictionary {}, record("basic", 3), record("basic", false), record("basic", 1.5) }) } }),
        Value::dictionary({ { "block", Value::array({ record("base", true) }) } }),
        Value::dictionary({ { "block", Value::array({ record("base", false) }) } }),
    }));
}

}
