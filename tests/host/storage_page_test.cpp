// Storage from a page the host runs: what a page stored is there at the next start even when
// the app was killed right after, and a store left by an older runtime is read.

#include "tests/host/host_fixture.h"

#include "platform/foundation/file_manager.h"

#include <gtest/gtest.h>

#include <string>

using hosttest::HostRun;

namespace {

// Prints every stored key as "key=value", separated by spaces; each value carries a type prefix
// such as "string:".
constexpr char kReadBack[] = R"JS(
    var keys = vexa.bridge.execSync('storage', 'getAllKeys', []);
    console.log(keys.map(function (k) { return k + '=' + vexa.bridge.execSync('storage', 'getItem', [k]); }).join(' '));
)JS";

TEST_F(HostRun, ItemsAPageSetAreThereAfterTheAppIsKilled)
{
    // The async store's callback prints "stored" and then spins forever, so the run ends only
    // through the kill, after that store has answered. new Array(1 << 16).join('x') makes 65535
    // x's.
    auto const writer = writeApp(R"JS(
        var big = new Array(1 << 16).join('x');
        vexa.bridge.execSync('storage', 'setItem', ['large', big]);
        vexa.bridge.execSync('storage', 'setItem', ['first', '1']);
        vexa.bridge.execSync('storage', 'setItem', ['first', '2']);
        vexa.bridge.execSync('storage', 'setItem', ['gone', '3']);
        vexa.bridge.execSync('storage', 'removeItem', ['gone']);
        vexa.bridge.exec('storage', 'setItemAsync', [vexa.bridge.callbackId(function () {
            console.log('stored');
            while (true) { }
        }, function () {}), 'second', 'b']);
    )JS", "host.killed");
    auto const killed = runUntilKilled(writer, "stored\n");
    EXPECT_EQ(killed.out, "stored\n");
    EXPECT_EQ(killed.status, -1);

    auto const reader = writeApp(R"JS(
        function item(key) { return vexa.bridge.execSync('storage', 'getItem', [key]); }
        console.log(vexa.bridge.execSync('storage', 'getAllKeys', []).join(' '));
        console.log(item('first') + ' ' + item('second') + ' ' + item('gone') + ' ' + item('large').length);
    )JS", "host.killed");
    auto const after = run(reader);
    ASSERT_EQ(after.status, 0) << after.err;
    // Keys come back in the order they were first set. A removed key reads as "null:". The large
    // item's length is 7 for "string:" plus 65535, which gives 65542. "second" being present shows
    // the async store survived SIGKILL.
    EXPECT_EQ(after.out, "large first second\nstring:2 string:b null: " + std::to_string(std::string("string:").size() + (1 << 16) - 1) + "\n");
}

TEST_F(HostRun, AStoreFileOfAnOlderRuntimeIsReadAndCarriedOver)
{
    // This is where the older runtime kept a store: a flat JSON object of strings under the app's
    // data folder in its sandbox.
    auto const data = scratch / "sandbox" / "host.older" / "Library" / "Runtime" / "apps" / "host.older" / "data";
    auto& files = foundation::NSFileManager::defaultManager();
    ASSERT_TRUE(files.createDirectoryAtPath(data, true));
    ASSERT_TRUE(files.writeFileAtomically(data / "localstorage.json", R"({"theme": "dark", "count": "3"})"));

    auto const reader = writeApp(kReadBack, "host.older");
    auto const first = run(reader);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, "theme=string:dark count=string:3\n");
    // Reading the file carries it over and removes it, so the second run finds the same values in
    // the new store alone.
    EXPECT_FALSE(files.fileExistsAtPath(data / "localstorage.json"));

    auto const again = run(reader);
    EXPECT_EQ(again.out, "theme=string:dark count=string:3\n");
}

}
