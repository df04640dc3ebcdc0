// The login a run saves, as the next run reads it back through the real host.

#include "platform/foundation/file_manager.h"
#include "tests/host/host_fixture.h"
#include "tests/support/legacy_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

using hosttest::HostRun;

namespace {

// A key of the older form's length, so a file of that form opens under it too.
constexpr char kKey[] = "0123456789abcdef";

class LoginRun : public HostRun {
protected:
    // Reads the saved login back, or logs in and leaves for the background, which saves it.
    std::filesystem::path writeLoginApp()
    {
        auto const app = writeApp(R"js(
            function oauth(action, args) { vexa.bridge.exec('OAuth', action, args); }
            oauth('getServices', [vexa.bridge.callbackId(function () {
                oauth('getUserInfo', ['sample', vexa.bridge.callbackId(function (user) {
                    console.log('Read back: ' + user.nickname);
                    vexa.host.exit(0);
                }, function (error) {
                    console.log('No login (' + error.code + ')');
                    oauth('login', ['sample', vexa.bridge.callbackId(function (login) {
                        console.log('Logged in: ' + login.openid);
                        setTimeout(function () { vexa.host.exit(0); }, 1000);
                    })]);
                })]);
            })]);
        )js",
            "host.login");
        auto& files = foundation::NSFileManager::defaultManager();
        EXPECT_TRUE(files.writeFileAtomically(app / "manifest.json", std::string(R"json({
            "id": "host.login", "launch": "index.js", "plugins": {"OAuth": "TGOauthManager"},
            "settings": {"loginSampleKey": ")json") + kKey + R"json("},
            "device": {"login": {"services": [{"id": "sample", "login": {"after": 0.1, "answer": {"openid": "o1", "access_token": "t1"}},
                "userInfo": {"nickname": "Sample"}}]}, "user": "user.json"}
        })json"));
        EXPECT_TRUE(files.writeFileAtomically(app / "user.json", std::string(R"json([
            {"until": {"printed": "Logged in: o1"}, "background": 0.2}
        ])json")));
        return app;
    }

    // The file the first run saved the login in.
    std::filesystem::path savedLogin(std::filesystem::path const& app)
    {
        auto const first = run(app);
        EXPECT_EQ(first.out, "No login (-1001)\nLogged in: o1\n") << first.err;
        for (auto const& entry : std::filesystem::recursive_directory_iterator(scratch / "sandbox"))
            if (entry.path().filename() == "sample.dat")
                return entry.path();
        ADD_FAILURE() << "no saved login";
        return {};
    }
};

TEST_F(LoginRun, ALoginFileOfTheOlderFormIsSealedWhenFirstRead)
{
    auto const app = writeLoginApp();
    auto const file = savedLogin(app);
    ASSERT_FALSE(file.empty());
    auto const older = storagefixtures::encipher(storagefixtures::keyedArchive(foundation::Value::dictionary({ { "openid", "o1" } })), kKey);
    std::filesystem::remove(file);
    ASSERT_TRUE(foundation::NSFileManager::defaultManager().writeFileAtomically(file, older));
    auto const second = run(app);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out, "Read back: Sample\n");
    auto const now = foundation::NSFileManager::defaultManager().contentsOfFileAtPath(file);
    ASSERT_TRUE(now);
    EXPECT_EQ(std::string(now->begin(), now->begin() + std::min<std::size_t>(now->size(), 8)), "QNSEALv1")
        << "no login changed, yet the file is sealed";
}

// Replaced between runs by what no sealed file is, the saved login reads as none at once, and
// the next login is saved in its place.
TEST_F(LoginRun, ALoginFileReplacedByALinkToADeviceOrByAFIFOReadsAsNoLogin)
{
    auto const app = writeLoginApp();
    auto const file = savedLogin(app);
    ASSERT_FALSE(file.empty());
    struct Case {
        char const* name;
        void (*place)(std::filesystem::path const&);
    } const cases[] = {
        { "a link to /dev/zero", [](std::filesystem::path const& at) { std::filesystem::create_symlink("/dev/zero", at); } },
        { "a FIFO", [](std::filesystem::path const& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(file);
        c.place(file);
        auto const next = run(app);
        ASSERT_EQ(next.status, 0) << next.err;
        EXPECT_EQ(next.out, "No login (-1001)\nLogged in: o1\n");
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file)));
    }
}

}
