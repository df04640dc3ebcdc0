/*
 * Checks how a login service keeps its login across runs. When the app goes to the background, a
 * service flagged needToSaveFile writes its login dictionary to oauth/sample.dat in the app's data
 * path: keyed-archived, encrypted under the loginSampleKey setting, and readable by the owner
 * only. The next app's service reads the file back while getServices: builds it. Tampered,
 * foreign, oversized or non-regular files read as no login, and a file in the older form is
 * re-sealed on its first read. A failed write keeps the previous file, and nothing is written
 * without a key.
 */
#include "tests/services/login/login_fixture.h"

#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/ns_keyed_archiver.h"
#include "platform/foundation/system_log.h"
#include "platform/uikit/ui_application.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/app/tmb_core_app_info.h"
#include "runtime/data/qn_data_aes.h"
#include "runtime/pluginhost/tmb_plugin_host.h"
#include "services/login/login_file.h"
#include "services/login/tg_oauth_manager.h"
#include "tests/support/legacy_fixtures.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <sys/stat.h>

using foundation::NSFileManager;
using foundation::Value;
using logintest::kSampleKey;

namespace {

class LoginStorageTest : public logintest::LoginFixture {
protected:
    // Builds the services under callback id "list" and returns the first, which is the sample
    // under the default extends. The saved file has been read by the time this returns, so tests
    // write files before calling it.
    Ref<TGOauthSample> sample()
    {
        call("getServices", Value::array({ "list" }));
        auto manager = objc::ref_cast<TGOauthManager>(*m_app->mainFrame()->pluginHost().pluginNamed("OAuth"));
        return objc::ref_cast<TGOauthSample>(manager->oauthServices()->at(0));
    }

    // The data path belongs to the current app, so the path is recomputed after each start().
    std::filesystem::path savedFile() const
    {
        return std::filesystem::path(m_app->app()->appInfo()->dataPath()) / "oauth" / "sample.dat";
    }

    // Requires exactly one answer under "in" within 0.3 seconds of the virtual clock.
    void logIn()
    {
        call("login", Value::array({ "sample", "in", Value() }));
        loop.advance(0.3);
        ASSERT_EQ(answers("in").size(), 1u);
    }

    // This notification is what makes flagged services write their files.
    static void goToTheBackground()
    {
        foundation::NSNotificationCenter::defaultCenter().post(uikit::UIApplicationDidEnterBackgroundNotification);
    }

    // Missing folders are created first, and the atomic write itself must succeed.
    static void write(std::filesystem::path const& file, Value::Bytes const& bytes)
    {
        std::filesystem::create_directories(file.parent_path());
        ASSERT_TRUE(NSFileManager::defaultManager().writeFileAtomically(file, bytes));
    }

    // A missing or unreadable file reads as empty bytes, which the tests treat as no file.
    static Value::Bytes read(std::filesystem::path const& file)
    {
        auto bytes = NSFileManager::defaultManager().contentsOfFileAtPath(file);
        return bytes ? *bytes : Value::Bytes();
    }

    // Seals a value the way a saved login is sealed: keyed archive first, then encryption under
    // `key`. Both steps are assumed to succeed.
    static Value::Bytes sealed(Value const& dict, std::string_view key)
    {
        return *qn_AESEncryptWithKey(foundation::NSKeyedArchiver::archivedDataWithRootObject(dict).value(), key);
    }
};

TEST_F(LoginStorageTest, ALoginIsSavedSealedAndOwnerOnlyAndReadBackAfterARestart)
{
    // A token long enough that the sealed file's random bytes never spell it by chance (a
    // two-letter one turned up in about one file of 400).
    constexpr char kToken[] = "token-that-stays-sealed-7c41";
    OauthSampleBehaviour behaviour;
    behaviour.answer = Value::dictionary({ { "openid", "o1" }, { "access_token", kToken } });
    TGOauthSample::setBehaviour(behaviour);
    foundation::SystemLog::clear();
    start();
    auto service = sample();
    logIn();
    // The answered login flags the service, and the background write clears the flag.
    EXPECT_TRUE(service->needToSaveFile());
    goToTheBackground();
    EXPECT_FALSE(service->needToSaveFile());

    auto const file = savedFile();
    auto const bytes = read(file);
    ASSERT_FALSE(bytes.empty());
    // The file must be in the sealed form, must not hold the token's bytes, and must have mode
    // 0600 with no group or other bits.
    EXPECT_TRUE(qn_isSealedData(bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()).find(kToken), std::string::npos) << "the token is not in the clear";
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);

    // The next run of the app finds the login.
    start();
    // The new app's path gets the earlier run's bytes before its services are made, so its service
    // finds them as a file left behind.
    write(savedFile(), bytes);
    auto restarted = sample();
    EXPECT_EQ(Value(restarted->loginData()), behaviour.answer);
    // The restored login alone lets getUserInfo answer with the sample's user.
    call("getUserInfo", Value::array({ "sample", "who" }));
    EXPECT_EQ(answers("who").at(0).message(), logintest::json(R"({"nickname": "Sample"})"));

    // Neither the key setting nor the token may appear in any log line of the whole run.
    for (auto const& line : foundation::SystemLog::lines()) {
        EXPECT_EQ(line.text.find(kSampleKey), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(kToken), std::string::npos) << line.text;
    }
}

TEST_F(LoginStorageTest, AFileThatDoesNotOpenUnderTheKeyReadsAsNoLogin)
{
    auto const good = sealed(logintest::json(R"({"access_token": "t1"})"), kSampleKey);
    auto flipped = good;
    // Toggles bit 0x20 of the middle byte. For a 100-byte file that is byte 50, and the file must
    // then fail to open.
    flipped[flipped.size() / 2] ^= 0x20;
    struct Case {
        char const* name;
        Value::Bytes bytes;
    };
    // Each case must give an empty login and a failed decodeSaveDict: a changed bit, the wrong
    // key, five bytes cut off, an unencrypted keyed archive, and a sealed array instead of a
    // dictionary.
    Case const cases[] = {
        { "a flipped byte", flipped },
        { "a wrong key", sealed(logintest::json(R"({"access_token": "t1"})"), "another key") },
        { "a truncated file", Value::Bytes(good.begin(), good.end() - 5) },
        { "a foreign file", storagefixtures::keyedArchive(logintest::json(R"({"access_token": "t1"})")) },
        { "a sealed archive of no dictionary", sealed(logintest::json(R"(["t1"])"), kSampleKey) },
    };
    for (auto const& c : cases) {
        start();
        write(savedFile(), c.bytes);
        auto service = sample();
        EXPECT_TRUE(service->loginData().empty()) << c.name;
        EXPECT_FALSE(service->decodeSaveDict()) << c.name;
    }
}

// The saved file is only ever a regular file of a sealed login's size: replaced by anything
// else it reads as no login, at once, and is left as it is.
TEST_F(LoginStorageTest, ALoginFileThatIsNoSmallRegularFileReadsAsNoLogin)
{
    auto const good = sealed(logintest::json(R"({"access_token": "t1"})"), kSampleKey);
    struct Case {
        char const* name;
        std::function<void(std::filesystem::path const&)> place;
    } const cases[] = {
        { "a link to a device of endless bytes", [](auto const& file) { std::filesystem::create_symlink("/dev/zero", file); } },
        { "a FIFO no one writes", [](auto const& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); } },
        { "a link to a good sealed file", [&](auto const& file) {
             auto const target = file.parent_path() / "elsewhere.dat";
             write(target, good);
             // The link points at a good sealed file, so its rejection comes from its being a
             // link, not from its contents.
             std::filesystem::create_symlink(target, file);
         } },
        { "a folder", [](auto const& file) { std::filesystem::create_directory(file); } },
        { "a file past the bound", [&](auto const& file) {
             auto large = good;
             // One byte past the bound is enough to be rejected, whatever the bytes say.
             large.resize(services::login::kMaxLoginFileBytes + 1);
             write(file, large);
         } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        std::filesystem::create_directories(savedFile().parent_path());
        // Places the case's object at the saved path itself, once its folder exists.
        c.place(savedFile());
        auto service = sample();
        // Reading the endless device or opening the unwritten FIFO would never return, so reaching
        // these checks shows both were turned away unread. getUserInfo without a login answers
        // -1001.
        EXPECT_TRUE(service->loginData().empty());
        call("getUserInfo", Value::array({ "sample", "info" }));
        ASSERT_EQ(answers("info").size(), 1u);
        EXPECT_EQ(answers("info")[0].message()["code"], Value(-1001));
    }
}

TEST_F(LoginStorageTest, AnOlderFormFileIsSealedAtItsFirstRead)
{
    constexpr char kOlderKey[] = "0123456789abcdef";
    // The older-form file below is enciphered under this same key, given here as the app's key
    // setting.
    start(logintest::json(R"({"sample": "TGOauthSample"})"), Value::dictionary({ { "loginSampleKey", kOlderKey } }));
    write(savedFile(), storagefixtures::encipher(storagefixtures::keyedArchive(logintest::json(R"({"openid": "old"})")), kOlderKey));
    auto service = sample();
    EXPECT_EQ(Value(service->loginData()), logintest::json(R"({"openid": "old"})"));
    // No login changed and nothing was saved by hand: reading it sealed it.
    EXPECT_FALSE(service->needToSaveFile());
    // The file on disk is now sealed and decodes under the same key to the same dictionary.
    EXPECT_TRUE(qn_isSealedData(read(savedFile())));
    EXPECT_EQ(Value(*service->decodeSaveDict()), logintest::json(R"({"openid": "old"})"));
}

TEST_F(LoginStorageTest, AFailedWriteKeepsThePreviousFile)
{
    start();
    auto service = sample();
    logIn();
    goToTheBackground();
    auto const before = read(savedFile());
    ASSERT_FALSE(before.empty());

    call("logout", Value::array({ "sample", "out" }));
    // Every write fails with ENOSPC during this background pass, so the save after logout cannot
    // land.
    NSFileManager::defaultManager().injectFailure(foundation::FileOperation::write, ENOSPC);
    goToTheBackground();
    NSFileManager::defaultManager().clearInjectedFailures();
    EXPECT_EQ(read(savedFile()), before);
    // The folder is not empty, and the count below shows it holds the saved file alone.
    EXPECT_EQ(std::filesystem::directory_iterator(savedFile().parent_path()) == std::filesystem::directory_iterator(), false);
    std::size_t files = 0;
    for ([[maybe_unused]] auto const& entry : std::filesystem::directory_iterator(savedFile().parent_path()))
        ++files;
    EXPECT_EQ(files, 1u) << "no temporary stays behind";
}

TEST_F(LoginStorageTest, NothingIsWrittenUnlessTheServiceAsksOrWithoutAKey)
{
    start();
    sample();
    // Building the services without a login never flags a save, so this pass writes nothing.
    goToTheBackground();
    EXPECT_FALSE(std::filesystem::exists(savedFile())) << "needToSaveFile was never set";

    // An empty settings dictionary gives no key. After the background pass the flag is clear, yet
    // no file exists.
    start(logintest::json(R"({"sample": "TGOauthSample"})"), Value::dictionary({}));
    auto service = sample();
    logIn();
    goToTheBackground();
    EXPECT_FALSE(std::filesystem::exists(savedFile())) << "no key setting";
    EXPECT_FALSE(service->needToSaveFile());
}

}
