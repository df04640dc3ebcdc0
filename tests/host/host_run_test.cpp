/*
 * End-to-end runs of vexa-shell through HostRun, checking exit status, stdout and stderr. Three
 * tables, each a parameterised suite whose cases are printed and named by their name field, cover
 * how a run ends, launch pages that cannot load, and command lines refused with status 2. Single
 * cases cover storage kept per sandbox across runs, a bridge call made just before exit, runs held
 * open by a transfer to a loopback server, response text growing record by record, and the
 * screenshot's pixel size.
 */
#include "platform/foundation/file_manager.h"
#include "tests/host/host_fixture.h"
#include "tests/support/loopback_http_server.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

using hosttest::HostRun;
using ::testing::HasSubstr;

namespace {

struct EndCase {
    char const* name;
    char const* script;
    int status;
    char const* out;
};

// Lets gtest print a case by its name rather than as raw bytes.
void PrintTo(EndCase const& c, std::ostream* os) { *os << c.name; }

class HostRunEnds : public HostRun, public ::testing::WithParamInterface<EndCase> { };

TEST_P(HostRunEnds, WithThePagesExitCodeOrWhenNothingIsLeft)
{
    auto const& c = GetParam();
    // writeApp's defaults: id host.test with the storage plugin.
    auto const result = run(writeApp(c.script));
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_EQ(result.out, c.out);
}

// The last argument names each instance after its case, so each name must be a valid gtest name:
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, HostRunEnds,
    ::testing::Values(EndCase { "ExitCodeOfThePage", "console.log('leaving'); vexa.host.exit(3);", 3,
                          "leaving\n" },
        EndCase { "ExitFromALaterTurn", "setTimeout(function () { vexa.host.exit(5); }, 20);", 5, "" },
        EndCase { "NothingLeftAfterTheLastTimer",
            "var n = 0; function tick() { console.log('tick ' + (++n)); if (n < 3) setTimeout(tick, 5); } tick();", 0,
            "tick 1\ntick 2\ntick 3\n" },
        // Both engines give pages the same timers; a cleared interval leaves nothing to wait for.
        EndCase { "IntervalUntilCleared",
            "var n = 0; var every = setInterval(function () { console.log('tick ' + (++n)); if (n === 3) clearInterval(every); }, 5);",
            0, "tick 1\ntick 2\ntick 3\n" },
        EndCase { "ConsoleLevelsReachStdout", "console.log('plain'); console.warn('careful'); console.error('broken');", 0,
            "plain\n[warn] careful\n[error] broken\n" }),
    [](auto const& info) { return std::string(info.param.name); });

// A timer the page cleared is not left for: the run ends when nothing else is, not at its limit.
TEST_F(HostRun, ACancelledTimerLeavesNothingToWaitFor)
{
    // A one-hour timer cleared at once; if the run kept waiting for it, it would go on to the
    // 120-second limit instead of ending after 'cleared'.
    auto const result = run(writeApp("var t = setTimeout(function () { console.log('fired'); }, 3600000);"
                                     " clearTimeout(t); console.log('cleared');"),
        { "--timeout", "120" });
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "cleared\n");
}

TEST_F(HostRun, APageThatThrowsIsReportedAndTheRunStillEnds)
{
    auto const result = run(writeApp("throw new Error('boom');"));
    EXPECT_EQ(result.status, 0) << result.err;
    // An uncaught throw is printed on stdout with the [error] prefix that console.error uses, and
    // the status stays 0.
    EXPECT_THAT(result.out, ::testing::StartsWith("[error] Uncaught"));
    EXPECT_THAT(result.out, HasSubstr("boom"));
}

struct UnloadableLaunchCase {
    char const* name;
    char const* launch;
    // Written into www/ beside the launch script; none when empty.
    char const* file;
    std::vector<std::string> options;
    char const* message;
};

void PrintTo(UnloadableLaunchCase const& c, std::ostream* os) { *os << c.name; }

class HostRunLaunch : public HostRun, public ::testing::WithParamInterface<UnloadableLaunchCase> { };

TEST_P(HostRunLaunch, APageThatCannotBeLoadedIsAFailureSaidOnStderr)
{
    auto const& c = GetParam();
    auto const app = writeApp("console.log('the other page ran');");
    auto& files = foundation::NSFileManager::defaultManager();
    // The manifest is replaced by one with only the id and the case's launch path, so the index.js
    // written above is not the launch page.
    ASSERT_TRUE(files.writeFileAtomically(app / "manifest.json",
        std::string(R"({"id": "host.test", "launch": ")") + c.launch + R"("})"));
    // An empty `file` writes nothing, which leaves the launch page missing;
    // HtmlPageForTheScriptEngine writes its HTML there.
    if (*c.file)
        ASSERT_TRUE(files.writeFileAtomically(app / "www" / c.launch, c.file));

    auto const result = run(app, c.options);

    // Status 2 with nothing on stdout: the page never ran.
    EXPECT_EQ(result.status, 2);
    EXPECT_THAT(result.err, HasSubstr(c.message));
    EXPECT_EQ(result.out, "");
}

INSTANTIATE_TEST_SUITE_P(Table, HostRunLaunch,
    ::testing::Values(UnloadableLaunchCase { "MissingScript", "missing.js", "", {}, "cannot load the launch page missing.js" },
        UnloadableLaunchCase { "MissingHtmlPage", "pages/missing.html", "", {}, "cannot load the launch page pages/missing.html" },
        UnloadableLaunchCase { "HtmlPageForTheScriptEngine", "index.html", "<html><body><script>console.log('ran');</script></body></html>",
            { "--engine", "script" }, "cannot load the launch page index.html: the script engine runs script pages only" }),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(HostRun, StorageWrittenInOneRunIsThereInTheNextWithTheSameSandbox)
{
    auto const writer = writeApp("vexa.bridge.execSync('storage', 'setItem', ['greeting', 'hello']);");
    // The default sandbox "sandbox" in this test's scratch folder; the reader's run below uses the
    // same one.
    ASSERT_EQ(run(writer).status, 0);

    auto const reader = writeApp("console.log(vexa.bridge.execSync('storage', 'getItem', ['greeting']));");
    auto const again = run(reader);
    EXPECT_EQ(again.status, 0) << again.err;
    // getItem's answer is printed as type, colon, value; a missing key gives null with an empty
    // value.
    EXPECT_EQ(again.out, "string:hello\n");

    // A different sandbox name starts without the writer's storage.
    auto const elsewhere = run(reader, {}, "other-sandbox");
    EXPECT_EQ(elsewhere.out, "null:\n");
}

TEST_F(HostRun, WhatAPageAskedForJustBeforeLeavingStillHappens)
{
    auto const app = writeApp("vexa.bridge.exec('log', 'logLevel', ['info', 'last words']); vexa.host.exit(4);", "host.leaving",
        R"({"log": "TGLog"})");
    auto const result = run(app);
    EXPECT_EQ(result.status, 4) << result.err;

    // The log plugin's file inside the app's folder in the sandbox.
    std::ifstream log(scratch / "sandbox" / "host.leaving" / "Library" / "Runtime" / "apps" / "host.leaving" / "log" / "wq.log");
    std::string line;
    std::getline(log, line);
    // getline strips only the \n, so the trailing \r shows the line ended in \r\n.
    EXPECT_EQ(line, "[info] : last words\r");
}

TEST_F(HostRun, ARunWithNothingButATransferUnderWayWaitsForItsAnswer)
{
    std::string const body = "from the loopback server";
    testsupport::LoopbackHttpServer server({ { "/greeting", std::vector<std::uint8_t>(body.begin(), body.end()) } });
    // No timer or other work is pending, only the transfer, so the run must last until its final
    // record.
    auto const result = run(writeApp(R"JS(
        var text = '';
        vexa.bridge.exec('xhr', 'open', ['r1', 'GET', ')JS" + server.url("/greeting") + R"JS(']);
        vexa.bridge.exec('xhr', 'send', ['r1', vexa.bridge.callbackId(function (record) {
            if (record.responseText !== undefined)
                text = record.responseText;
            if (record.readyState === 4)
                console.log('answered: ' + text);
        })]);
    )JS", "host.xhr", R"({"xhr": "TGXHR"})"));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "answered: from the loopback server\n");
}

// A body of several chunks, some ending inside a character: every record's text is the last
// one's followed by more, and the last is the whole body.
TEST_F(HostRun, EachRecordOfALargeBodyCarriesTheWholeTextSoFar)
{
    std::string body;
    // Lines are added until the body passes 3 << 20 = 3,145,728 bytes; each holds characters of 2,
    // 3 and 4 UTF-8 bytes, so chunk borders can fall inside one.
    for (int line = 0; body.size() < (3 << 20); ++line)
        body += std::to_string(line) + " Gr\xC3\xBC\xC3\x9F" "e, \xE4\xB8\x96\xE7\x95\x8C \xF0\x9F\x98\x80\n";
    testsupport::LoopbackHttpServer server({ { "/large", std::vector<std::uint8_t>(body.begin(), body.end()) } });
    // Every record's text must start with the one before it (grew); at the last record every
    // complete line is checked against its expected text (each), then the text's length in UTF-16
    // units and revSize are logged.
    auto const result = run(writeApp(R"JS(
        var text = '', grew = true;
        vexa.bridge.exec('xhr', 'open', ['r1', 'GET', ')JS" + server.url("/large") + R"JS(']);
        vexa.bridge.exec('xhr', 'send', ['r1', vexa.bridge.callbackId(function (record) {
            if (record.responseText !== undefined) {
                grew = grew && record.responseText.length >= text.length && record.responseText.slice(0, text.length) === text;
                text = record.responseText;
            }
            if (record.readyState === 4) {
                var lines = text.split('\n');
                var each = true;
                for (var i = 0; i + 1 < lines.length; i++)
                    each = each && lines[i] === i + ' Gr\u00fc\u00dfe, \u4e16\u754c \ud83d\ude00';
                console.log(grew + ' ' + each + ' ' + text.length + ' ' + record.revSize);
            }
        })]);
    )JS", "host.xhr", R"({"xhr": "TGXHR"})"));
    EXPECT_EQ(result.status, 0) << result.err;
    std::size_t const lines = static_cast<std::size_t>(std::count(body.begin(), body.end(), '\n'));
    // Each line's five characters past ASCII take 1, 1, 1, 1 and 2 UTF-16 units for their 2, 2, 3, 3 and 4 bytes.
    std::size_t const units = body.size() - lines * 8;
    // revSize is compared with the body's byte count, and text.length with its UTF-16 count.
    EXPECT_EQ(result.out, "true true " + std::to_string(units) + " " + std::to_string(body.size()) + "\n");
}

TEST_F(HostRun, TheScreenshotIsAPngOfTheWholeWindow)
{
    auto const file = scratch / "window.png";
    // --screenshot writes the window's PNG to the given path.
    auto const result = run(writeApp("console.log('drawn');"), { "--screenshot", file.string() });
    ASSERT_EQ(result.status, 0) << result.err;

    std::ifstream png(file, std::ios::binary);
    std::vector<unsigned char> head(24);
    // 24 bytes reach past the 8-byte signature and the IHDR chunk's length and type to its width
    // and height.
    ASSERT_TRUE(png.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size())));
    EXPECT_EQ(std::vector<unsigned char>(head.begin(), head.begin() + 8),
        (std::vector<unsigned char> { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' }));
    // Reads four bytes most significant first, the order in which PNG stores its integers.
    auto bigEndian = [&](std::size_t at) {
        return std::uint32_t(head[at]) << 24 | std::uint32_t(head[at + 1]) << 16 | std::uint32_t(head[at + 2]) << 8 | head[at + 3];
    };
    // The default screen: 390 x 844 points at scale 3.
    EXPECT_EQ(bigEndian(16), 1170u);
    // 844 points times 3 gives 2532 pixels high, as 390 times 3 gives 1170 wide.
    EXPECT_EQ(bigEndian(20), 2532u);
}

struct BadCommandCase {
    char const* name;
    std::vector<std::string> arguments;
    char const* message;
};

void PrintTo(BadCommandCase const& c, std::ostream* os) { *os << c.name; }

class HostRunRefuses : public HostRun, public ::testing::WithParamInterface<BadCommandCase> { };

TEST_P(HostRunRefuses, ACommandLineItCannotUse)
{
    auto const& c = GetParam();
    std::vector<std::string> arguments;
    // Each "APP" argument is replaced by the path of an app folder written just then; with
    // writeApp's default id, TwoAppFolders gets the same folder twice.
    for (auto const& argument : c.arguments)
        arguments.push_back(argument == "APP" ? writeApp("vexa.host.exit(9);").string() : argument);
    // runShell takes these arguments as they are: unlike run(), it adds no sandbox or engine.
    auto const result = hosttest::runShell(arguments, scratch);
    // Refusals exit 2 with nothing on stdout; the app's exit(9) never ran.
    EXPECT_EQ(result.status, 2);
    EXPECT_THAT(result.err, HasSubstr(c.message));
    EXPECT_EQ(result.out, "");
}

INSTANTIATE_TEST_SUITE_P(Table, HostRunRefuses,
    ::testing::Values(BadCommandCase { "NoAppFolder", {}, "no APP_DIR given" },
        BadCommandCase { "UnknownOption", { "APP", "--fast" }, "unknown option --fast" },
        BadCommandCase { "TimeoutWithoutValue", { "APP", "--timeout" }, "--timeout needs a value" },
        BadCommandCase { "TimeoutNotANumber", { "APP", "--timeout", "soon" }, "positive number of seconds" },
        BadCommandCase { "TimeoutNotPositive", { "APP", "--timeout", "0" }, "positive number of seconds" },
        BadCommandCase { "TwoAppFolders", { "APP", "APP" }, "more than one APP_DIR" },
        BadCommandCase { "UnknownDevice", { "APP", "--device", "watch" }, "--device is phone or pad, not watch" },
        BadCommandCase { "FolderWithoutManifest", { "/nonexistent/app" }, "cannot run /nonexistent/app" }),
    [](auto const& info) { return std::string(info.param.name); });

}
