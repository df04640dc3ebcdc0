// Push messages reach a page's listener as the phone sent them, in both engines.

#include "platform/foundation/file_manager.h"
#include "tests/host/host_fixture.h"

#include <gtest/gtest.h>

using hosttest::HostRun;

namespace {

TEST_F(HostRun, APushListenersIdAndItsMessagesTextReachThePageAsSent)
{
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
    ASSERT_TRUE(foundation::NSFileManager::defaultManager().writeFileAtomically(app / "manifest.json", R"json({
        "id": "host.push", "launch": "index.js", "plugins": {"push": "TGPush"},
        "device": {"notifications": {"deliveries": [{"at": 0.5, "state": "foreground",
            "payload": {"aps": {"alert": "a\u2028b </script> \\ \"c' })"}, "payload": {"path": "C:\\dir"}}}]}}
    })json"));
    auto const result = run(app);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "id true, type receive, content true, path true\n");
}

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
    ASSERT_TRUE(files.writeFileAtomically(app / "user.json", R"json([{"until": "Open the list", "after": 0.5, "tap": "Open the list"}])json"));
    auto const result = run(app);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "taps click: Open the list, path pages/list.html\n");
}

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
