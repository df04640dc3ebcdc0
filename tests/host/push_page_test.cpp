// Push messages reach a page's listener as the phone sent them, in both engines.

#include "platform/foundation/file_manager.h"
#include "tests/host/host_fixture.h"
#include "tests/support/loopback_http_server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

using hosttest::HostRun;

namespace {

// A 1x1 PNG.
constexpr std::uint8_t kPng[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0,
    0, 0, 0x1f, 0x15, 0xc4, 0x89, 0, 0, 0, 13, 'I', 'D', 'A', 'T', 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0, 0x05, 0, 0x01, 0xff,
    0x56, 0xe0, 0x2c, 0x4c, 0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82 };

// The listener id holds a single quote, double quotes, a backslash and "</script>", and the alert
// holds U+2028 and similar characters. The page compares both for equality instead of printing
// them, so an id or text that arrived escaped or altered prints false.
TEST_F(HostRun, APushListenersIdAndItsMessagesTextReachThePageAsSent)
{
    // The host calls __Mkey__Push__.execCallback_Push with the listener's id, the event type and
    // the message record. addEventListener registers this id for "receive".
    auto const app = writeApp(R"js(
        var id = 'it\'s "q" \\ </script>';
        var expected = 'a\u2028b </script> \\ "c\' })';
        var __Mkey__Push__ = { execCallback_Push: function (got, type, record) {
            console.log('id ' + (got === id) + ', type ' + type + ', content ' + (record.content === expected)
                + ', path ' + (record.payload.path === 'C:\\dir'));
            vexa.host.exit(0);
        } };
        vexa.bridge.exec('push', 'addEventListener', ['', id, 'receive']);
    )js",
        "host.push", R"({"push": "TGPush"})");
    // One remote delivery arrives 0.5 s in, with the app in the foreground. "alert" becomes
    // record.content and the inner "payload" object becomes record.payload, and both are checked
    // against the page's own strings.
    ASSERT_TRUE(foundation::NSFileManager::defaultManager().writeFileAtomically(app / "manifest.json", R"json({
        "id": "host.push", "launch": "index.js", "plugins": {"push": "TGPush"},
        "device": {"notifications": {"deliveries": [{"at": 0.5, "state": "foreground",
            "payload": {"aps": {"alert": "a\u2028b </script> \\ \"c' })"}, "payload": {"path": "C:\\dir"}}}]}}
    })json"));
    auto const result = run(app);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "id true, type receive, content true, path true\n");
}

// The local notification is created 0.5 s out, and the scripted user taps its banner half a second
// after it shows. Only the "taps" click listener prints, so nothing reached "messages" for the
// foreground delivery. The page waits 500 ms after the click before exiting, so a repeated click
// would show as a second line.
TEST_F(HostRun, AForegroundLocalNotificationReachesThePageOnceAtItsTapWithItsPath)
{
    auto const app = writeApp(R"js(
        var __Mkey__Push__ = { execCallback_Push: function (id, type, record) {
            console.log(id + ' ' + type + ': ' + record.content + ', path ' + record.path);
            if (type === 'click')
                setTimeout(function () { vexa.host.exit(0); }, 500);
        } };
        vexa.bridge.exec('push', 'addEventListener', ['', 'messages', 'receive']);
        vexa.bridge.exec('push', 'addEventListener', ['', 'taps', 'click']);
        vexa.bridge.exec('push', 'createMessage', ['Open the list', {}, { path: 'pages/list.html', delay: 0.5 }]);
    )js",
        "host.push.local", R"({"push": "TGPush"})");
    auto& files = foundation::NSFileManager::defaultManager();
    ASSERT_TRUE(files.writeFileAtomically(app / "manifest.json", R"json({
        "id": "host.push.local", "launch": "index.js", "plugins": {"push": "TGPush"},
        "device": {"permissions": {"notifications": "authorized"}, "user": "user.json"}
    })json"));
    // The user's single step waits until "Open the list" is on screen, then waits half a second
    // and taps it.
    ASSERT_TRUE(files.writeFileAtomically(app / "user.json", R"json([{"until": "Open the list", "after": 0.5, "tap": "Open the list"}])json"));
    auto const result = run(app);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "taps click: Open the list, path pages/list.html\n");
}

// A second page asks for a notification with a web icon and closes; the icon's answer waits
// until the first page has heard of the close. The notification is still scheduled, with its
// icon, and its tap reaches the first page.
TEST_F(HostRun, AWebIconNotificationIsScheduledAfterItsPageHasGone)
{
    // The /pic.png handler holds its answer until /closed has been requested or 20 s pass. The
    // bounded wait keeps the server thread from blocking forever if the close never comes.
    std::mutex mutex;
    std::condition_variable released;
    bool closed = false;
    testsupport::LoopbackHttpServer server;
    server.on("GET", "/pic.png", [&](auto const&, auto& response) {
        std::unique_lock lock(mutex);
        released.wait_for(lock, std::chrono::seconds(20), [&] { return closed; });
        response.set_content(std::string(reinterpret_cast<char const*>(kPng), sizeof kPng), "image/png");
    });
    // A request for /closed sets the flag under the mutex, releases the held icon answer, and gets
    // a 404; this fetch serves only as the signal.
    server.on("GET", "/closed", [&](auto const&, auto& response) {
        {
            std::lock_guard lock(mutex);
            closed = true;
        }
        released.notify_all();
        response.status = 404;
    });
    // The first page opens "second", listens for its close and, on hearing it, prints and asks for
    // a notification whose icon is /closed. Fetching that icon is what lets /pic.png answer, so
    // the second page's icon arrives only after that page has closed. The 30 s delay keeps the
    // "released" notification out of the run.
    auto const app = writeApp(std::string(hosttest::kWindowCalls) + R"js(
        var __Mkey__Push__ = { execCallback_Push: function (id, type, record) {
            console.log(type + ': ' + record.content);
            vexa.host.exit(0);
        } };
        vexa.bridge.exec('push', 'addEventListener', ['', 'taps', 'click']);
        var events = vexa.bridge.callbackId(function (e) {
            if (e.evt === 'close') {
                console.log('second closed');
                vexa.bridge.exec('push', 'createMessage', ['released', {}, { icon: ')js" + server.url("/closed") + R"js(', delay: 30 }]);
            }
        });
        ui('NWindow', ['second', ['second.js', {}, events]]);
        ui('addEventListener', ['second', ['close']]);
        ui('show', ['second', ['none', 0]]);
    )js",
        "host.push.icon", R"({"push": "TGPush", "UI": "TGUI"})");
    auto& files = foundation::NSFileManager::defaultManager();
    // second.js asks for its notification with the held /pic.png icon, then closes its own window
    // at once, before the icon can answer.
    ASSERT_TRUE(files.writeFileAtomically(app / "www" / "second.js", "vexa.bridge.exec('push', 'createMessage', ['from second', {}, { icon: '"
        + server.url("/pic.png") + "', delay: 0.5 }]);\n"
        "vexa.bridge.exec('UI', 'execMethod', ['UI', 'close', ['second', ['none', 0]]]);\n"));
    ASSERT_TRUE(files.writeFileAtomically(app / "manifest.json", R"json({
        "id": "host.push.icon", "launch": "index.js", "plugins": {"push": "TGPush", "UI": "TGUI"},
        "device": {"permissions": {"notifications": "authorized"}, "user": "user.json"}
    })json"));
    ASSERT_TRUE(files.writeFileAtomically(app / "user.json", R"json([{"until": "from second", "tap": "from second"}])json"));
    auto const result = run(app);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    // The page exits on its first push callback, so this output shows the second page's
    // notification, tapped by the user, reached the first page's click listener after "second
    // closed".
    EXPECT_EQ(result.out, "second closed\nclick: from second\n");
}

// A "banners" key under notifications is refused at set-up with status 2, and stderr names it.
TEST_F(HostRun, AnUnknownNotificationsKeyFailsTheSetUp)
{
    auto const app = writeApp("vexa.host.exit(0);", "host.push.bad");
    ASSERT_TRUE(foundation::NSFileManager::defaultManager().writeFileAtomically(app / "manifest.json", R"({
        "id": "host.push.bad", "launch": "index.js", "device": {"notifications": {"banners": true}}
    })"));
    auto const result = run(app);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("\"banners\""), std::string::npos) << result.err;
}

}
