// The system share sheet and the share panel as a page reaches them through the real host.

#include "platform/foundation/file_manager.h"
#include "tests/host/host_fixture.h"

#include <gtest/gtest.h>

using hosttest::HostRun;

namespace {

TEST_F(HostRun, ASecondShareSheetWhileOneIsShownIsAnswered)
{
    auto const app = writeApp(R"js(
        function send(name, then) {
            vexa.bridge.exec('Share', 'sendWithSystem', [vexa.bridge.callbackId(function (code) {
                console.log(name + ': ' + code);
                then();
            }, function (error) {
                console.log(name + ': ' + error.code);
                then();
            }), { content: name }]);
        }
        send('first', function () { vexa.host.exit(0); });
        setTimeout(function () { send('second', function () { }); }, 500);
    )js",
        "host.share.sheet", R"({"Share": "TGShareManager"})");
    auto& files = foundation::NSFileManager::defaultManager();
    ASSERT_TRUE(files.writeFileAtomically(app / "manifest.json", R"json({
        "id": "host.share.sheet", "launch": "index.js", "plugins": {"Share": "TGShareManager"},
        "device": {"user": "user.json"}
    })json"));
    ASSERT_TRUE(files.writeFileAtomically(app / "user.json", R"json([
        {"until": {"printed": "second: -3"}, "timeout": 10, "tap": "Share"}
    ])json"));
    auto const result = run(app);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "second: -3\nfirst: 0\n");
}

}
