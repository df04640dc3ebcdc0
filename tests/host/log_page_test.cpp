// What a page logs through the log plugin, as the debug-console file holds it.

#include "tests/host/host_fixture.h"

#include <gtest/gtest.h>

#include <string>

using hosttest::HostRun;

namespace {

TEST_F(HostRun, AnObjectOrArrayAPageLogsIsWrittenAsItsJsonText)
{
    // The three calls cover an object, a nested array holding a null, and a plain string, each at
    // its own level.
    auto const app = writeApp(R"JS(
        vexa.bridge.exec('log', 'logLevel', ['info', { user: 'ann', tags: ['a', 1], ok: true }]);
        vexa.bridge.exec('log', 'logLevel', ['warn', [1, [2], null]]);
        vexa.bridge.exec('log', 'logLevel', ['error', 'plain']);
    )JS", "host.logobjects", R"({"log": "TGLog"})");
    auto const result = run(app);
    ASSERT_EQ(result.status, 0) << result.err;

    // The log sits in the app's sandbox, under a runtime folder named by the app's id again.
    auto const log = scratch / "sandbox" / "host.logobjects" / "Library" / "Runtime" / "apps" / "host.logobjects" / "log" / "wq.log";
    // Each entry is its level in brackets, then " : ", the message and CRLF; objects and arrays
    // come as compact JSON with keys in the page's order, and a string stays unquoted.
    EXPECT_EQ(hosttest::fileContents(log),
        "[info] : {\"user\":\"ann\",\"tags\":[\"a\",1],\"ok\":true}\r\n"
        "[warn] : [1,[2],null]\r\n"
        "[error] : plain\r\n");
}

}
