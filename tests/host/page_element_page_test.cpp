// A page placing a native element through the host, in both engines: the element's events,
// attribute changes and exports, and its views in the screenshot where they were laid out; and
// the time limit ending a run that an element has got stuck, in the loop or after it; and the
// time limit and the page's exit ending a run whose worker never returns.

#include "platform/foundation/file_manager.h"
#include "platform/uikit/ui_image.h"
#include "tests/host/host_fixture.h"
#include "tests/host/session_processes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

using ::testing::HasSubstr;

namespace {

class PageElementRun : public hosttest::HostRun {
protected:
    PageElementRun() { shell = hosttest::kTestShellPath; }

    std::filesystem::path writeElementApp(std::string const& script)
    {
        auto folder = writeApp(script, "host.elements", "{}");
        EXPECT_TRUE(foundation::NSFileManager::defaultManager().writeFileAtomically(folder / "manifest.json",
            R"({"id": "host.elements", "launch": "index.js", "components": {"probe": "HostTestProbe"}})"));
        return folder;
    }
};

constexpr char kProbePage[] = R"JS(
var probe = vexa.page.createElement({
    type: 'probe', ref: 'probe',
    styles: { left: 40, top: 100, width: 200, height: 120 },
    attributes: { color: '#ff0000' },
    events: {
        ring: function (event) {
            console.log('heard ' + event.type + ' from ' + event.target.ref + ': ' + event.detail);
            vexa.host.exit(0);
        }
    },
    children: [{ type: 'probe', ref: 'inner', styles: { left: 20, top: 30 }, attributes: { color: '#0000ff' } }]
});
console.log('placed ' + probe.ref + ' holding ' + probe.children[0].ref);
probe.setAttributes({ color: '#00ff00' });
console.log('color now ' + probe.call('color'));
probe.call('ring', 'hello');
console.log('asked to ring');
)JS";

TEST_F(PageElementRun, APagePlacesAnElementChangesItCallsItAndHearsItsEvent)
{
    auto const file = scratch / "elements.png";
    auto const result = run(writeElementApp(kProbePage), { "--screenshot", file.string() });
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "placed probe holding inner\n"
                          "color now #00ff00\n"
                          "asked to ring\n"
                          "heard ring from probe: hello\n");

    auto shot = uikit::UIImage::imageWithContentsOfFile(file.string());
    ASSERT_TRUE(shot);
    constexpr std::uint32_t green = 0x00FF00FF;
    constexpr std::uint32_t blue = 0x0000FFFF;
    // Points times the screen's scale of 3. The element spans x 40-240, y 100-220 points; its
    // child, at its default 120 x 80, x 60-180, y 130-210.
    hosttest::expectPixels(*shot, { { 123, 303, green }, { 717, 657, green }, { 540, 300, green }, { 183, 393, blue },
        { 537, 627, blue }, { 117, 303, green, false }, { 123, 297, green, false }, { 723, 657, green, false },
        { 546, 627, blue, false } });
}

struct StuckCase {
    char const* name;
    char const* script;
};

class StuckRun : public PageElementRun, public ::testing::WithParamInterface<StuckCase> { };

TEST_P(StuckRun, EndsAtTheTimeLimitSayingSo)
{
    // A short limit has to run out after the main thread got stuck: the script engine reaches
    // the page well within it.
    if (runsPageEngine())
        GTEST_SKIP() << "the browser engine may not reach the page within a short limit";
    auto const result = run(writeElementApp(GetParam().script), { "--timeout", "6", "--screenshot", (scratch / "stuck.png").string() });
    EXPECT_EQ(result.status, 124) << result.err;
    EXPECT_EQ(result.out, "stuck\n");
    EXPECT_THAT(result.err, HasSubstr("the app was still running after 6 seconds"));
    EXPECT_THAT(result.err, HasSubstr("the app is stuck and did not stop"));
}

INSTANTIATE_TEST_SUITE_P(Where, StuckRun,
    ::testing::Values(StuckCase { "InAPageCall", R"JS(
var probe = vexa.page.createElement({ type: 'probe', ref: 'probe' });
console.log('stuck');
probe.call('freeze');
)JS" },
        // The page has left; drawing the screenshot never ends.
        StuckCase { "AfterTheLoop", R"JS(
var probe = vexa.page.createElement({ type: 'probe', ref: 'probe', events: { ring: function () {
    console.log('stuck');
    vexa.host.exit(0);
} } });
probe.call('freezeWhenDrawn');
probe.call('ring', 'set');
)JS" }),
    [](auto const& info) { return std::string(info.param.name); });

struct HungWorkerCase {
    char const* name;
    // After the page has hung a worker.
    char const* then;
    std::vector<std::string> options;
    int status;
};

void PrintTo(HungWorkerCase const& c, std::ostream* os) { *os << c.name; }

class HungWorkerRun : public PageElementRun, public ::testing::WithParamInterface<HungWorkerCase> {
protected:
    void SetUp() override
    {
        // The host starts a display of its own only where there is none.
        unsetenv("DISPLAY");
        hosttest::adoptOrphans();
    }
};

// The run ends within its grace, saying which worker it left, and waits for every process it
// started.
TEST_P(HungWorkerRun, EndsWithItsStatusNamingTheWorker)
{
    auto const& c = GetParam();
    auto const app = writeElementApp(std::string(R"JS(
var probe = vexa.page.createElement({ type: 'probe', ref: 'probe' });
probe.call('hangWorker');
console.log('hung');
)JS") + c.then);
    hosttest::RunningShell running(runArguments(app, c.options), scratch, shell);
    ASSERT_TRUE(running.readUntil("hung\n")) << running.wait().err;
    pid_t const session = running.pid();
    auto const ended = running.wait();

    EXPECT_EQ(ended.status, c.status) << ended.err;
    EXPECT_THAT(ended.err, HasSubstr("still under way: a task of the global queues"));
    EXPECT_THAT(ended.err, HasSubstr("HostTestProbe::hangWorker"));
    EXPECT_THAT(hosttest::waitForSessionEnd(session, std::chrono::seconds(10)), ::testing::IsEmpty());
    EXPECT_THAT(hosttest::adoptedFromSession(session), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Ends, HungWorkerRun,
    ::testing::Values(HungWorkerCase { "ByTheTimeLimit", "setTimeout(function () { }, 3600000);", { "--timeout", "10" }, 124 },
        HungWorkerCase { "ByThePagesExit", "vexa.host.exit(6);", { "--timeout", "120" }, 6 }),
    [](auto const& info) { return std::string(info.param.name); });

}
