/*
 * Tests the "log" plugin, loaded under the class TGLog in an app that has no other plugins. A
 * script's logLevel call writes "[level] : message\r\n" to today's dated file, to the system log
 * and to the "wq.log" debug console. A runtime message sent through onMessage: reaches the console
 * only. Each test runs in a fresh process with the log classes registered and the captured system
 * log cleared. The dated file is read straight after a call, but the console is read only after
 * waitForAppends, because its writes are queued in the background.
 */
#include "bridge/log/register_log_classes.h"
#include "bridge/log/tmb_log.h"
#include "bridge/log/wq_log.h"
#include "platform/foundation/boxing.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/system_log.h"
#include "platform/objc/send.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/plugin/tg_plugin.h"
#include "runtime/testing/test_app.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "tests/bridge/log/log_fixture.h"
#include "tests/support/fresh_process_fixture.h"

#include <gtest/gtest.h>

namespace {

using foundation::Value;
using logfixtures::contentsOf;

runtime::testing::TestApp::Options logApp()
{
    runtime::testing::TestApp::Options options;
    options.plugins = { { "log", "TGLog" } };
    return options;
}

class TGLogTest : public testsupport::FreshProcessFixture {
protected:
    TGLogTest()
    {
        bridge::registerLogClasses();
        foundation::SystemLog::clear();
    }

    // Dated files and wq.log share this folder.
    std::filesystem::path logFolder() const { return app.app()->appInfo()->logPath(); }
    std::optional<std::string> datedFile() const { return contentsOf(logFolder() / TMBLOG::fileNameWithDate()); }
    std::optional<std::string> debugConsole() const
    {
        logfixtures::waitForAppends();
        return contentsOf(logFolder() / "wq.log");
    }
    // Matches a substring of any captured system-log line.
    bool inSystemLog(std::string const& text) const
    {
        for (auto const& line : foundation::SystemLog::lines()) {
            if (line.text.find(text) != std::string::npos)
                return true;
        }
        return false;
    }
    // The arguments array gives the level first and the message second.
    void logLevel(Value arguments) { ASSERT_TRUE(app.exec(*app.mainFrame(), "log", "logLevel", std::move(arguments))); }

    runtime::testing::TestApp app { logApp() };
};

TEST_F(TGLogTest, AScriptLineGoesToAllThreePlaces)
{
    logLevel(Value::array({ "info", "hello" }));
    EXPECT_EQ(datedFile(), "[info] : hello\r\n");
    EXPECT_TRUE(inSystemLog("[info] : hello\r\n"));
    EXPECT_EQ(debugConsole(), "[info] : hello\r\n");
}

TEST_F(TGLogTest, NumbersAreWrittenAsTheirText)
{
    // 2 and 2.5 are written as "2" and "2.5", the integer without a decimal part.
    logLevel(Value::array({ 2, 2.5 }));
    EXPECT_EQ(debugConsole(), "[2] : 2.5\r\n");
}

TEST_F(TGLogTest, ObjectsAndArraysAreWrittenAsTheirJsonText)
{
    logLevel(Value::array({ "info", Value::dictionary({ { "a", 1 }, { "b", Value::array({ 2, "x" }) } }) }));
    logLevel(Value::array({ "warn", Value::array({ 1, Value::Dictionary {} }) }));
    // The JSON text is compact, with keys in the order given and no spaces.
    EXPECT_EQ(debugConsole(), "[info] : {\"a\":1,\"b\":[2,\"x\"]}\r\n[warn] : [1,{}]\r\n");
    EXPECT_TRUE(inSystemLog("[warn] : [1,{}]\r\n"));
}

TEST_F(TGLogTest, WithoutArgumentsNothingIsWritten)
{
    // A null in place of the argument array writes no file at all.
    logLevel(Value());
    EXPECT_EQ(datedFile(), std::nullopt);
    EXPECT_EQ(debugConsole(), std::nullopt);
}

TEST_F(TGLogTest, RuntimeMessagesGoOnlyToTheDebugConsole)
{
    auto plugin = app.mainFrame()->pluginHost().pluginNamed("log");
    ASSERT_TRUE(plugin);
    // The message dictionary carries the level under "l" and the text under "m"; onMessage:
    // answers nil.
    auto message = objc::ref_cast<foundation::NSDictionary>(foundation::box(Value::dictionary({ { "l", "warn" }, { "m", "from the runtime" } })));
    EXPECT_FALSE(objc::send<Ref<NSObject>>(*plugin, "onMessage:", message));

    EXPECT_EQ(debugConsole(), "[warn] : from the runtime\r\n");
    EXPECT_EQ(datedFile(), std::nullopt);
    EXPECT_FALSE(inSystemLog("from the runtime"));
}

TEST_F(TGLogTest, ClearEmptiesTheDatedFileOnly)
{
    logLevel(Value::array({ "info", "hello" }));
    ASSERT_TRUE(app.exec(*app.mainFrame(), "log", "clear", Value::array({})));
    // Clearing leaves the dated file in place with no bytes, while the console keeps its line.
    EXPECT_EQ(datedFile(), "");
    EXPECT_EQ(debugConsole(), "[info] : hello\r\n");
}

TEST_F(TGLogTest, TheWriterRemovesDatedFilesOlderThanAWeek)
{
    auto& files = foundation::NSFileManager::defaultManager();
    // One name in dated form, one that is not a date, and the console file.
    for (auto name : { "2000-01-01.log", "notes.log", "wq.log" })
        ASSERT_TRUE(files.writeFileAtomically(logFolder() / name, std::string_view("old")));
    logLevel(Value::array({ "info", "hello" }));
    // The first write removes the old dated file at once, while the file whose name is not a date
    // stays.
    EXPECT_FALSE(files.fileExistsAtPath(logFolder() / "2000-01-01.log"));
    EXPECT_TRUE(files.fileExistsAtPath(logFolder() / "notes.log"));
    EXPECT_EQ(datedFile(), "[info] : hello\r\n");
}

}
