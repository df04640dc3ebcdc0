/*
 * Tests how the UI plugin moves values between native code and pages: synchronous script
 * evaluation requested from a worker thread, plain script evaluation, synchronous module calls to
 * a page-framework instance, and messages posted to a named window's page. A registered test class
 * records what a page instance receives and answers each module call with a preset object. A page
 * engine that holds every evaluation lets a test decide when an answer arrives, or whether one
 * arrives at all. The fixture opens window "w" on page.js before each test, and TearDown clears
 * the held engine's shared completion list and its factory.
 */
#include "platform/dispatch/main_loop.h"
#include "platform/foundation/boxing.h"
#include "platform/foundation/ns_array.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_number.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "runtime/pluginhost/tmb_sync_value.h"
#include "runtime/web/tmb_page_engine.h"
#include "runtime/web/tmb_web_engine.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "tests/platform/foundation/value_printer.h"
#include "tests/ui/window/window_fixture.h"

#include <atomic>
#include <thread>

namespace uitest {

// A page-framework instance that answers module calls with `answer` and keeps what it heard.
class UITestPageInstance : public NSObject {
    OBJC_CLASS(UITestPageInstance, NSObject)
public:
    // Registers the id as a property and the two members under their selector names, so code that
    // reaches the instance by selector lands on these members.
    static void defineMethods(objc::ClassBuilder<UITestPageInstance>& b)
    {
        b.property("instanceId", &UITestPageInstance::instanceId);
        b.method("callNativeModuleSync:", &UITestPageInstance::callNativeModuleSync);
        b.method("fireGlobalEvent:params:", &UITestPageInstance::fireGlobalEvent);
    }
    UITestPageInstance() = default;

    std::string instanceId() const { return id; }
    // Records the unboxed payload before answering, so a test can check what was sent even when
    // `answer` is null.
    Ref<NSObject> callNativeModuleSync(Ref<NSObject> payload)
    {
        payloads.push_back(foundation::unbox(payload));
        return answer;
    }
    // Stores each event as a two-element array of its name and unboxed parameters, the shape
    // MessagesReachTheNamedWindowsPage compares against.
    void fireGlobalEvent(std::string const& name, Ref<foundation::NSDictionary> params)
    {
        events.push_back(Value::array({ name, foundation::unbox(params) }));
    }

    std::string id;
    // Returned unchanged by every module call; null until a test sets it.
    Ref<NSObject> answer;
    std::vector<Value> payloads;
    std::vector<Value> events;
};

namespace {

// A page that never answers an evaluation until the test says so; closing it fails what waits.
class HeldPageEngine final : public TMBPageEngine {
public:
    explicit HeldPageEngine(std::shared_ptr<Client> client) : m_client(std::move(client)) { }
    // A function-local static shared by every HeldPageEngine, so tests reach held completions
    // without holding an engine; TearDown clears it so nothing held carries over into the next
    // test.
    static std::vector<Completion>& held()
    {
        static std::vector<Completion> completions;
        return completions;
    }

    // Reports the page loaded at once, without running the page's script, for both load paths.
    void load(std::filesystem::path const&) override { m_client->pageLoaded({}); }
    void loadData(std::vector<std::uint8_t> const&, std::string const&, std::string const&, std::string const&) override
    {
        m_client->pageLoaded({});
    }
    void setUserContent(std::vector<std::string> const&, std::vector<std::string> const&) override { }
    bool hasPage() const override { return true; }
    // Keeps the completion uncalled; it runs only when a test calls it or when close() fails it.
    void evaluate(std::string const&, Completion completion) override { held().push_back(std::move(completion)); }
    // Answers false at once, so only `evaluate` is held.
    void callFunction(std::string const&, foundation::Value::Array, Completion completion) override { completion(std::optional<Value>(false)); }
    void deliverResult(std::string const&, runtime::PageResult) override { }
    void installNative(std::string const&) override { }
    void installScript(std::string const&) override { }
    void setViewportSize(CGSize) override { }
    Ref<uikit::UIImage> snapshot() override { return nullptr; }
    void close() override
    {
        // std::exchange empties the shared list before any completion runs, so a completion that
        // queues another evaluation adds to a fresh list instead of the one being iterated.
        for (auto& completion : std::exchange(held(), {}))
            completion(foundation::Error { TMBWebEngineErrorDomain, TMBWebEngineNoPage, "closed" });
    }

private:
    std::shared_ptr<Client> m_client;
};

class Exchange : public WindowFixture {
protected:
    void SetUp() override
    {
        // The class must be registered before start so page instances of this type can be made and
        // looked up.
        objc::registerClass<UITestPageInstance>();
        runtime::testing::TestApp::Options options;
        // page.js defines `answer` as 42 and a `boom` that throws; the evaluation cases depend on
        // both.
        options.files = { { "www/page.js", "var answer = 42; function boom() { throw new Error('no tea'); }" } };
        start(std::move(options));
        // The argument array for NWindow is the page, its options and the callback id.
        act("NWindow", Value::array({ "w", Value::array({ "page.js", Value::Dictionary(), "cbw" }) }));
        w = window("w");
        ASSERT_TRUE(w && w->isLoaded());
    }

    void TearDown() override
    {
        // Resets the factory first so windows made during teardown get the default engine.
        TMBWebEngine::setPageEngineFactory(nullptr);
        HeldPageEngine::held().clear();
        WindowFixture::TearDown();
    }

    // A window whose page holds its evaluations.
    Ref<TMBCoreAppFrame> heldWindow(std::string const& id)
    {
        // The factory is set only around this one NWindow, so only window `id` gets a held page
        // and every later window is built as usual.
        TMBWebEngine::setPageEngineFactory([](std::shared_ptr<TMBPageEngine::Client> client) { return std::make_unique<HeldPageEngine>(client); });
        act("NWindow", Value::array({ id, Value::array({ "page.js", Value::Dictionary(), "cbh" }) }));
        TMBWebEngine::setPageEngineFactory(nullptr);
        return window(id);
    }

    // evalJSSync called on another thread while the main loop runs (`meanwhile` runs on the main
    // thread once the evaluation waits).
    std::optional<Value> evalSyncFromWorker(Value P, std::function<void()> meanwhile = {})
    {
        // The worker writes `done` while the main thread polls it inside runUntil, so it must be
        // atomic.
        std::atomic<bool> done { false };
        TGUI::Data answer;
        auto ui = plugin();
        auto method = TGMethod::create({ "UI", "evalJSSync", std::move(P) }, mainID());
        // syncExecMethod blocks the worker until an answer or a timeout; the main thread keeps the
        // loop running through runUntil so the evaluation can proceed meanwhile.
        std::thread worker([&] {
            answer = ui->syncExecMethod(method);
            done = true;
            // Wakes the loop to see it.
            dispatch::MainLoop::main().post([] { });
        });
        if (meanwhile) {
            // Waiting until an evaluation is held ensures `meanwhile` runs only after the worker's
            // request has reached the page; on a window with a normal engine the held list stays
            // empty and this wait fails.
            EXPECT_TRUE(runUntil([] { return !HeldPageEngine::held().empty(); }));
            meanwhile();
        }
        EXPECT_TRUE(runUntil([&] { return done.load(); }));
        // Joins only after `done`, so `answer` is fully written before it is read.
        worker.join();
        return scriptValue(answer);
    }

    Ref<TMBCoreAppFrame> w;
};

TEST_F(Exchange, EvalJSSyncAnswersTheScriptsValueByItsType)
{
    w->setKind(TMBCoreAppFrameKindWindow);
    // A window of system kind is one of the cases that must answer null.
    makeWindow("sys")->setKind(TMBCoreAppFrameKindSystem);
    // An empty optional means undefined (a throw or an undefined result), while Value() means null
    // (a refused request); for example `answer / 8` is 42 / 8 = 5.25, and `answer > 1` is true,
    // which is answered as 1.
    struct Case {
        char const* name;
        Value P;
        std::optional<Value> answer;
    } const cases[] = {
        { "string", Value::array({ "w", Value::array({ "'tea for ' + 2" }) }), Value("tea for 2") },
        { "number", Value::array({ "w", Value::array({ "answer / 8" }) }), Value(5.25) },
        { "true as a number", Value::array({ "w", Value::array({ "answer > 1" }) }), Value(1) },
        { "array", Value::array({ "w", Value::array({ "[1, 'a']" }) }), Value::array({ 1, "a" }) },
        { "object", Value::array({ "w", Value::array({ "({ cup: 'tea' })" }) }), Value::dictionary({ { "cup", "tea" } }) },
        { "thrown error", Value::array({ "w", Value::array({ "boom()" }) }), std::nullopt },
        { "undefined", Value::array({ "w", Value::array({ "undefined" }) }), std::nullopt },
        { "system window", Value::array({ "sys", Value::array({ "1" }) }), Value() },
        { "no such window", Value::array({ "nobody", Value::array({ "1" }) }), Value() },
        { "script not a string", Value::array({ "w", Value::array({ 1 }) }), Value() },
        { "no arguments", Value::array({ "w" }), Value() },
    };
    for (auto const& c : cases) {
        auto answer = evalSyncFromWorker(c.P);
        ASSERT_EQ(answer.has_value(), c.answer.has_value()) << c.name;
        // Numbers are compared as doubles, so an expected integer such as 1 matches however the
        // answer stores the number.
        if (answer && answer->isNumber() && c.answer->isNumber())
            EXPECT_DOUBLE_EQ(answer->asDouble(), c.answer->asDouble()) << c.name;
        else if (answer)
            EXPECT_EQ(*answer, *c.answer) << c.name;
    }
}

TEST_F(Exchange, EvalJSSyncOnTheMainThreadAnswersNullWithoutEvaluating)
{
    // Called on the main thread, evalJSSync must answer null and leave the script unrun.
    auto answer = app().execSync(*mainFrame(), "UI", "syncExecMethod",
        Value::array({ "UI", "evalJSSync", Value::array({ "w", Value::array({ "window.touched = 1" }) }) }));
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, std::optional<Value>(Value()));
    // First confirms the probe itself evaluates, so the undefined below shows that `touched` was
    // never set.
    EXPECT_TRUE(app().evaluate(*w, "typeof touched").result);
    EXPECT_EQ(foundation::unbox(app().evaluate(*w, "typeof touched").result), Value("undefined"));
}

// The wait ends after 20 seconds of the loop's clock; the answer that comes later finds the box
// alive and changes nothing.
TEST_F(Exchange, APageThatNeverAnswersGivesUndefinedAfterTwentySeconds)
{
    auto slow = heldWindow("slow");
    ASSERT_TRUE(slow);
    double const started = loop.now();
    auto answer = evalSyncFromWorker(Value::array({ "slow", Value::array({ "1" }) }), [&] {
        // Advancing only after one waiter is on the clock ensures the worker's timeout is counted
        // from the time already in place.
        ASSERT_TRUE(clock->awaitWaiters(1));
        // 19.9 seconds leaves the wait just short of its limit; the next 0.2 brings the total to
        // 20.1, past it.
        loop.advance(19.9);
        loop.advance(0.2);
    });
    EXPECT_FALSE(answer);
    EXPECT_GE(loop.now() - started, 20.0);
    ASSERT_EQ(HeldPageEngine::held().size(), 1u);
    // The held evaluation is answered only after the wait has ended; runUntilIdle lets anything
    // that answer queues run before the test ends.
    auto late = std::exchange(HeldPageEngine::held(), {});
    late[0](std::optional<Value>(Value("late")));
    app().runUntilIdle();
}

TEST_F(Exchange, AWindowClosedWhileWaitingAnswersUndefined)
{
    auto slow = heldWindow("slow");
    ASSERT_TRUE(slow);
    auto answer = evalSyncFromWorker(Value::array({ "slow", Value::array({ "1" }) }), [&] {
        // Closing the held window makes HeldPageEngine::close fail the waiting completion with a
        // no-page error; the 0.1 second advance lets a zero-length close finish.
        act("close", Value::array({ "slow", Value::array({ "none", 0 }) }));
        loop.advance(0.1);
    });
    EXPECT_FALSE(answer);
}

TEST_F(Exchange, EvalJSRunsOnlyScriptText)
{
    act("evalJS", Value::array({ "w", Value::array({ "var fromOutside = 'yes';" }) }));
    // A number and a nested array in place of the script text must both be ignored.
    act("evalJS", Value::array({ "w", Value::array({ 12 }) }));
    act("evalJS", Value::array({ "w", Value::array({ Value::array({ "var sneaked = 1" }) }) }));
    EXPECT_EQ(foundation::unbox(app().evaluate(*w, "fromOutside").result), Value("yes"));
    // `sneaked` staying undefined shows the array's inner string was not run as script.
    EXPECT_EQ(foundation::unbox(app().evaluate(*w, "typeof sneaked").result), Value("undefined"));
}

class ModuleCalls : public Exchange {
protected:
    void SetUp() override
    {
        Exchange::SetUp();
        // "list" is the view name that `call` targets.
        w->setViewName("list");
        instance->id = "instance-7";
        w->setPageInstance(instance);
    }

    // The window slot is null, so the call comes from the calling window; the target names the
    // window whose page instance should answer.
    std::optional<Value> call(Value data, Value target)
    {
        auto answer = app().execSync(*mainFrame(), "UI", "syncExecMethod",
            Value::array({ "UI", "__callNativeModuleSync", Value::array({ nullptr, Value::array({ std::move(data), std::move(target) }) }) }));
        EXPECT_TRUE(answer);
        // A missing answer is already reported by EXPECT_TRUE; callers then see an empty optional.
        return answer ? *answer : std::nullopt;
    }

    Ref<UITestPageInstance> instance = objc::make<UITestPageInstance>();
};

// Integers keep their width, floating point stays so, characters and bools answer bools.
TEST_F(ModuleCalls, TheModulesValueIsAnsweredByItsTypeCode)
{
    using foundation::NSNumber;
    // Each case puts a number of a given type code, or a string, collection or null, into
    // `answer`; integers stay whole numbers even past 32 bits, 'c' and 'B' come back as bools, and
    // null comes back as Value().
    struct Case {
        char const* name;
        Ref<NSObject> value;
        Value answer;
    } const cases[] = {
        { "i", NSNumber::numberWithInt(-7), Value(-7) },
        { "q beyond 32 bits", NSNumber::numberWithLongLong(1099511627776LL), Value(1099511627776LL) },
        { "Q", NSNumber::numberWithUnsignedLongLong(4294967296ULL), Value(4294967296LL) },
        { "s", NSNumber::withCode('s', 12), Value(12) },
        { "d", NSNumber::numberWithDouble(2.5), Value(2.5) },
        { "f", NSNumber::numberWithFloat(0.5f), Value(0.5) },
        { "c", NSNumber::numberWithChar(3), Value(true) },
        { "B", NSNumber::withCode('B', 0), Value(false) },
        { "bool", NSNumber::numberWithBool(true), Value(true) },
        { "string", foundation::NSString::create("tea"), Value("tea") },
        { "array", foundation::box(Value::array({ 1, 2 })), Value::array({ 1, 2 }) },
        { "dictionary", foundation::box(Value::dictionary({ { "a", 1 } })), Value::dictionary({ { "a", 1 } }) },
        { "nothing", nullptr, Value() },
    };
    for (auto const& c : cases) {
        instance->answer = c.value;
        EXPECT_EQ(call("ping", "list"), std::optional<Value>(c.answer)) << c.name;
    }
    // Every call sent the same payload, so checking only the last one covers them all; originId is
    // an empty string.
    EXPECT_EQ(instance->payloads.back(), Value::dictionary({ { "targetId", "instance-7" }, { "data", "ping" }, { "originId", "" } }));
}

TEST_F(ModuleCalls, APageWithoutAnInstanceAnswersNull)
{
    instance->answer = foundation::NSString::create("tea");
    // The launch window has no page instance, so the call answers null without reaching
    // `instance`.
    EXPECT_EQ(call("ping", "nobody"), std::optional<Value>(Value())) << "an unknown name falls back to the launch window";
    EXPECT_EQ(call("ping", nullptr), std::optional<Value>(Value())) << "no name: the calling window";
    // No payload recorded shows that neither call reached this instance.
    EXPECT_TRUE(instance->payloads.empty());
}

TEST_F(ModuleCalls, MessagesReachTheNamedWindowsPage)
{
    // The message arrives as one global event named "message" whose data is the posted dictionary
    // wrapped in an array.
    act("postMessageToKavoNView", Value::array({ nullptr, Value::array({ Value::dictionary({ { "cup", 1 } }), "list" }) }));
    EXPECT_EQ(instance->events, (std::vector<Value> { Value::array({ "message",
        Value::dictionary({ { "data", Value::array({ Value::dictionary({ { "cup", 1 } }) }) }, { "originId", "" } }) }) }));
}

}
}

OBJC_DEFINE_CLASS(uitest::UITestPageInstance)
