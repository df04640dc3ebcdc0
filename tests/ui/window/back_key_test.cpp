/*
 * Parameterised tests of how page "p" listens for the back key. SetUp starts the app with p.js,
 * makes window "p", fetches its UI plugin and registers "cbback" as the page's event callback.
 * Each case runs its own steps of loading the page and adding or removing listeners. It then
 * checks the listener count, whether the key can be handled, whether handleKeyEvent consumes the
 * key, and that exactly one answer reaches "cbback" when it does.
 */
#include "platform/foundation/boxing.h"
#include "runtime/pluginhost/tmb_plugin_host.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "runtime/window/tmb_key_event_relay.h"
#include "tests/platform/foundation/value_printer.h"
#include "tests/ui/window/window_fixture.h"

namespace uitest {
namespace {

// Declared ahead because the fixture's parameter type is named before BackCase is defined.
struct BackCase;

// The page of window "p" (its own callback entry "cbback") listens to its back key.
class BackKey : public WindowFixture, public ::testing::WithParamInterface<BackCase> {
protected:
    void SetUp() override
    {
        runtime::testing::TestApp::Options options;
        options.files = { { "www/p.js", "var page = 'p';" } };
        start(std::move(options));
        page = makeWindow("p");
        ui = objc::ref_cast<TGUI>(page->pluginHost().pluginNamed("UI").value());
        ASSERT_TRUE(ui);
        call("setcallbackid", Value::array({ "p", Value::array({ "cbback" }) }));
    }

public:
    // Runs the action through the UI plugin on behalf of page "p", then lets the app go idle so
    // any answer is recorded before the checks.
    void call(std::string const& action, Value P)
    {
        ui->execMethod(TGMethod::create({ "UI", action, std::move(P) }, "p"));
        app().runUntilIdle();
    }
    void add() { call("addEventListener", Value::array({ "p", Value::array({ "back" }) })); }
    void remove() { call("removeEventLisenter", Value::array({ "p", Value::array({ "back" }) })); }
    void load()
    {
        page->loadPage(std::string("p.js"));
        app().runUntilIdle();
    }

protected:
    Ref<TMBCoreAppFrame> page;
    Ref<TGUI> ui;
};

struct BackCase {
    char const* name;
    std::function<void(BackKey&)> steps;
    std::optional<int> count;
    bool canHandle;
    int keyType;
    bool consumed;
};

// Worked cases: adding twice and removing once leaves a count of 2. A listener added before the
// load is reported as handled but does not consume the key. A second load resets the count to 0.
// Key type 1 is never consumed, even with a listener.
BackCase const kBackCases[] = {
        { "nobody listens", [](BackKey&) { }, std::nullopt, false, 0, false },
        { "added twice, removed once: the count stays", [](BackKey& t) { t.load(); t.add(); t.add(); t.remove(); }, 2, true, 0, true },
        { "added once, removed once", [](BackKey& t) { t.load(); t.add(); t.remove(); }, std::nullopt, false, 0, false },
        { "added before the load: handled meanwhile", [](BackKey& t) { t.add(); }, std::nullopt, true, 0, false },
        { "added before the load, then loaded", [](BackKey& t) { t.add(); t.load(); }, 1, true, 0, true },
        { "a second load resets the count", [](BackKey& t) { t.load(); t.add(); t.add(); t.load(); }, 0, false, 0, false },
        { "key type 1", [](BackKey& t) { t.load(); t.add(); }, 1, true, 1, false },
};

TEST_P(BackKey, ThePagesListenersDecideWhetherTheKeyIsConsumed)
{
    auto const& c = GetParam();
    {
        c.steps(*this);
        EXPECT_EQ(ui->keyListenerCount("back"), c.count) << c.name;
        EXPECT_EQ(ui->canHandleKeyEvent("back"), c.canHandle) << c.name;
        EXPECT_EQ(page->keyEventDelegate()->handleKeyEvent(c.keyType, nullptr), c.consumed) << c.name;
        app().runUntilIdle();
        auto answers = app().recorder().resultsFor("p", "cbback");
        // An answer is expected exactly when the key was consumed; otherwise none.
        ASSERT_EQ(answers.size(), c.consumed ? 1u : 0u) << c.name;
        if (c.consumed) {
            EXPECT_EQ(answers[0].message(), Value::dictionary({ { "evt", "back" },
                { "args", Value::dictionary({ { "keyType", "backbutton" }, { "keyCode", "" } }) } })) << c.name;
            EXPECT_TRUE(answers[0].keepCallback()) << c.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BackKey, ::testing::ValuesIn(kBackCases));

}
}
