// A run ended by a signal: SIGINT (alone or, as a terminal's Ctrl-C sends it, to the run's whole
// process group) and SIGTERM end it as its other ends do, with a shell's status for the signal;
// and neither they nor SIGKILL leave a process of the run behind, not the display the host
// started nor the browser engine's processes (the host waits for them, but when killed), while
// what the page stored is there at the next run.

#include "tests/host/host_fixture.h"
#include "tests/host/session_processes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using hosttest::HostRun;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

// Whether the process still has a handler of its own for the signal.
bool catches(pid_t process, int number)
{
    auto const status = hosttest::fileContents("/proc/" + std::to_string(process) + "/status");
    auto const field = status.find("SigCgt:");
    return field != std::string::npos && (std::stoull(status.substr(field + 7), nullptr, 16) >> (number - 1) & 1);
}

struct SignalCase {
    char const* name;
    int number;
    bool toGroup;
    // -1: killed.
    int status;
};

void PrintTo(SignalCase const& c, std::ostream* os) { *os << c.name; }

class HostRunSignalled : public HostRun, public ::testing::WithParamInterface<SignalCase> {
protected:
    // The host starts a display of its own only where there is none.
    void SetUp() override
    {
        unsetenv("DISPLAY");
        hosttest::adoptOrphans();
    }
};

constexpr char kWaitingPage[] = R"JS(
    vexa.bridge.execSync('storage', 'setItem', ['kept', 'before the signal']);
    console.log('waiting');
    setTimeout(function () { console.log('not ended'); }, 3600000);
)JS";

TEST_P(HostRunSignalled, EndsWithNoProcessOfTheRunLeftAndItsStoresWhole)
{
    auto const& c = GetParam();
    std::string const id = "host.signalled";
    auto const app = runsPageEngine()
        ? writePage(std::string("<html><body><script>") + kWaitingPage + "</script></body></html>", id, R"({"storage": "TGNStorage"})")
        : writeApp(kWaitingPage, id);
    hosttest::RunningShell running(runArguments(app, { "--timeout", "120" }), scratch, shell);
    ASSERT_TRUE(running.readUntil("waiting\n")) << running.wait().err;
    pid_t const session = running.pid();
    if (runsPageEngine()) {
        auto const started = hosttest::processesOfSession(session);
        EXPECT_THAT(started, Contains(HasSubstr(" Xvfb")));
        EXPECT_THAT(started, Contains(HasSubstr(" WebKitWebProces")));
    }

    ASSERT_EQ(::kill(c.toGroup ? -session : session, c.number), 0);
    auto const ended = running.wait();
    EXPECT_EQ(ended.status, c.status) << ended.err;
    EXPECT_THAT(hosttest::waitForSessionEnd(session, std::chrono::seconds(10)), IsEmpty());
    // Killed, it reaps nothing; else it waited for all it started.
    auto const adopted = hosttest::adoptedFromSession(session);
    if (c.number != SIGKILL)
        EXPECT_THAT(adopted, IsEmpty());

    auto const after = run(writeApp("console.log(vexa.bridge.execSync('storage', 'getItem', ['kept']));", id));
    EXPECT_EQ(after.status, 0) << after.err;
    EXPECT_EQ(after.out, "string:before the signal\n");
}

INSTANTIATE_TEST_SUITE_P(Table, HostRunSignalled,
    ::testing::Values(SignalCase { "Interrupt", SIGINT, false, 130 }, SignalCase { "CtrlC", SIGINT, true, 130 },
        SignalCase { "Terminate", SIGTERM, false, 143 }, SignalCase { "Kill", SIGKILL, false, -1 }),
    [](auto const& info) { return std::string(info.param.name); });

// The script engine runs the page on the main thread: stuck there, the run cannot end as it
// should, and the signal a second time ends it at once.
TEST_F(HostRun, ARunStuckInAScriptEndsAtTheSecondInterrupt)
{
    if (runsPageEngine())
        GTEST_SKIP() << "the browser engine runs pages in processes of their own";
    hosttest::RunningShell running(runArguments(writeApp("console.log('stuck'); while (true) { }"), { "--timeout", "60" }), scratch, shell);
    ASSERT_TRUE(running.readUntil("stuck\n")) << running.wait().err;
    ASSERT_EQ(::kill(running.pid(), SIGINT), 0);
    auto const giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (catches(running.pid(), SIGINT) && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
    ASSERT_THAT(hosttest::processesOfSession(running.pid()), Not(IsEmpty())) << "the first one ended it";
    ASSERT_EQ(::kill(running.pid(), SIGINT), 0);
    EXPECT_EQ(running.wait().status, -1);
}

}
