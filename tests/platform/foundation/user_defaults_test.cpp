/*
 * Checks NSUserDefaults backed by a property-list file in a TemporarySandbox's Preferences folder.
 * Each set is written straight to the file, as fresh instances reading the same file show.
 * Failures injected into NSFileManager let tests check that values stay in memory, are logged, and
 * reach the file on a later synchronize. The injected failures are cleared in TearDown. Standard
 * defaults are named after the main bundle's identifier and belong to whichever sandbox is
 * current.
 */
#include "platform/foundation/user_defaults.h"

#include "platform/foundation/bundle.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/plist.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/system_log.h"
#include "tests/platform/foundation/value_printer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

namespace foundation {
namespace {

class UserDefaultsTest : public ::testing::Test {
protected:
    void TearDown() override { NSFileManager::defaultManager().clearInjectedFailures(); }

    std::filesystem::path file() const { return sandbox.sandbox().preferences() / "test.plist"; }

    // A fresh sandbox for each test, living for the whole test; file() lies inside it.
    TemporarySandbox sandbox;
};

// Every kind of value defaults must keep. "whole" (2.0) must stay a double rather than become the
// integer 2.
Value const stored = Value::dictionary({
    { "text", "h\u00e9llo" },
    { "count", 7 },
    { "negative", -3 },
    { "ratio", 0.25 },
    { "whole", 2.0 },
    { "on", true },
    { "off", false },
    { "list", Value::array({ 1, "two" }) },
    { "map", Value::dictionary({ { "k", Value::array({}) } }) },
    { "blob", Value::Bytes { 0, 9 } },
});

TEST_F(UserDefaultsTest, ValuesSurviveAReloadWithTheirTypes)
{
    NSUserDefaults defaults(file());
    for (auto const& [key, value] : stored.asDictionary())
        defaults.set(key, value);

    // The values must survive both a reread by the same instance and a new instance reading the
    // same file.
    defaults.reload();
    EXPECT_EQ(Value(defaults.dictionaryRepresentation()), stored);
    NSUserDefaults relaunched(file());
    EXPECT_EQ(Value(relaunched.dictionaryRepresentation()), stored);
    EXPECT_TRUE(relaunched.objectForKey("count").isInt());
    EXPECT_TRUE(relaunched.objectForKey("whole").isDouble());
    EXPECT_TRUE(relaunched.objectForKey("on").isBool());
}

TEST_F(UserDefaultsTest, TypedReadsConvertAsThePlatformDoes)
{
    NSUserDefaults defaults(file());
    defaults.set("int", 42);
    defaults.set("text", "17 apples");
    defaults.set("yes", "YES");
    defaults.set("double", 2.5);
    defaults.set("list", Value::array({ 1 }));

    struct Case {
        char const* key;
        std::optional<std::string> string;
        std::int64_t integer;
        double number;
        bool flag;
    } const cases[] = {
        { "int", "42", 42, 42.0, true },
        { "text", "17 apples", 17, 17.0, true },
        { "yes", "YES", 0, 0.0, true },
        { "double", "2.5", 2, 2.5, true },
        { "list", std::nullopt, 0, 0.0, false },
        { "missing", std::nullopt, 0, 0.0, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(defaults.stringForKey(c.key), c.string);
        EXPECT_EQ(defaults.integerForKey(c.key), c.integer);
        EXPECT_EQ(defaults.doubleForKey(c.key), c.number);
        EXPECT_EQ(defaults.boolForKey(c.key), c.flag);
    }
}

TEST_F(UserDefaultsTest, RemovalIsPersistedAndNullRemoves)
{
    NSUserDefaults defaults(file());
    defaults.set("a", 1);
    defaults.set("b", 2);
    defaults.set("c", 3);
    defaults.removeObjectForKey("a");
    // Setting null removes the key just as removeObjectForKey does.
    defaults.set("b", Value());
    NSUserDefaults relaunched(file());
    EXPECT_EQ(Value(relaunched.dictionaryRepresentation()), Value::dictionary({ { "c", 3 } }));
}

TEST_F(UserDefaultsTest, ValueWithANullInsideIsRefused)
{
    NSUserDefaults defaults(file());
    defaults.set("kept", 1);
    SystemLog::clear();
    // A value with a null inside is refused: the key stays absent, one line is logged, and the
    // file is still written for "kept".
    defaults.set("bad", Value::array({ Value() }));
    EXPECT_TRUE(defaults.objectForKey("bad").isNull());
    EXPECT_EQ(SystemLog::lines().size(), 1u);
    NSUserDefaults relaunched(file());
    EXPECT_EQ(relaunched.integerForKey("kept"), 1) << "the file must still be written";
}

TEST_F(UserDefaultsTest, FailedWriteKeepsTheValueUntilSynchronizeSucceeds)
{
    NSUserDefaults defaults(file());
    defaults.set("before", 1);
    // The set below uses up this failure: its value stays readable in memory and one line is
    // logged, while the file still holds only "before".
    NSFileManager::defaultManager().injectFailure(FileOperation::write, ENOSPC);
    SystemLog::clear();
    defaults.set("after", 2);
    EXPECT_EQ(defaults.integerForKey("after"), 2);
    EXPECT_EQ(SystemLog::lines().size(), 1u);
    EXPECT_FALSE(NSUserDefaults(file()).objectForKey("before").isNull());
    EXPECT_TRUE(NSUserDefaults(file()).objectForKey("after").isNull());

    // With no failure left pending, synchronize writes the kept value.
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(NSUserDefaults(file()).integerForKey("after"), 2);

    NSFileManager::defaultManager().injectFailure(FileOperation::write, ENOSPC);
    defaults.set("again", 3);
    // The set uses up ENOSPC, so EROFS is what synchronize meets, and it is reported as
    // NSFileWriteNoPermissionError.
    NSFileManager::defaultManager().injectFailure(FileOperation::write, EROFS);
    auto synced = defaults.synchronize();
    ASSERT_FALSE(synced);
    EXPECT_EQ(synced.error().code, NSFileWriteNoPermissionError);
}

TEST_F(UserDefaultsTest, UnreadableFileGivesEmptyDefaults)
{
    ASSERT_TRUE(NSFileManager::defaultManager().writeFileAtomically(file(), "not a plist"));
    SystemLog::clear();
    // A file that cannot be read gives empty defaults and one log line. The next set then replaces
    // the file with a readable one.
    NSUserDefaults defaults(file());
    EXPECT_TRUE(defaults.dictionaryRepresentation().empty());
    EXPECT_EQ(SystemLog::lines().size(), 1u);
    defaults.set("k", "v");
    EXPECT_EQ(NSUserDefaults(file()).stringForKey("k"), "v");
}

TEST_F(UserDefaultsTest, StandardDefaultsLiveInTheCurrentSandbox)
{
    auto previousMain = NSBundle::mainBundle();
    auto bundle = sandbox.sandbox().home() / "App.app";
    auto info = plistFromValue(Value::dictionary({ { "CFBundleIdentifier", "com.example.app" } }), PlistFormat::xml);
    ASSERT_TRUE(NSFileManager::defaultManager().createDirectoryAtPath(bundle, true));
    ASSERT_TRUE(NSFileManager::defaultManager().writeFileAtomically(bundle / "Info.plist", info.value()));
    // The standard defaults take their file name from the bundle identifier in this Info.plist.
    NSBundle::setMainBundlePath(bundle);

    auto standard = NSUserDefaults::standardUserDefaults();
    EXPECT_EQ(standard, NSUserDefaults::standardUserDefaults());
    EXPECT_EQ(standard->file(), sandbox.sandbox().preferences() / "com.example.app.plist");
    standard->set("launches", 1);
    EXPECT_TRUE(NSFileManager::defaultManager().fileExistsAtPath(standard->file()));
    {
        // While another sandbox is current, the standard defaults are a different instance that
        // lacks "launches". After that sandbox ends, the original defaults are found again.
        TemporarySandbox other;
        auto fresh = NSUserDefaults::standardUserDefaults();
        EXPECT_NE(fresh, standard);
        EXPECT_TRUE(fresh->objectForKey("launches").isNull());
    }
    EXPECT_EQ(NSUserDefaults::standardUserDefaults()->integerForKey("launches"), 1);
    // Restores the main bundle so later tests are not tied to this sandbox.
    NSBundle::setMainBundlePath(previousMain->bundlePath());
}

TEST_F(UserDefaultsTest, ConcurrentWritersAllLand)
{
    NSUserDefaults defaults(file());
    // 4 threads write 25 distinct keys each. All 100 must reach the file, so no concurrent write
    // may drop another's keys.
    constexpr int threads = 4, perThread = 25;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        writers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i)
                defaults.set("key" + std::to_string(t * perThread + i), i);
        });
    }
    for (auto& writer : writers)
        writer.join();
    NSUserDefaults relaunched(file());
    EXPECT_EQ(relaunched.dictionaryRepresentation().size(), std::size_t(threads * perThread));
}

}
}
