/*
 * Tests WQLog, which appends debug-console lines in the background to a chain of files in its log
 * folder: "wq.log" first, then "wq0.log", "wq1.log" and so on, where every file but the current
 * one ends in a link record naming the next. The name of the current file is stored in standard
 * user defaults, so a new process goes on from it. A will-resign-active notification sent while a
 * numbered file is current closes that file with a link back to "wq.log". Each test runs in a
 * fresh process, with a temporary sandbox whose home holds the log folder.
 */
#include "bridge/log/wq_log.h"

#include "bridge/log/register_log_classes.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/user_defaults.h"
#include "tests/bridge/log/log_fixture.h"
#include "tests/support/held_background_work.h"
#include "tests/support/fresh_process_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

using logfixtures::contentsOf;
using logfixtures::currentFileName;
using logfixtures::lineOf;
using logfixtures::linkTo;

class WQLogTest : public testsupport::FreshProcessFixture {
protected:
    WQLogTest()
    {
        bridge::registerLogClasses();
        // The shared log is made once per process and keeps the first path it gets.
        log = WQLog::sharedInstanceWithPath(folder().string());
    }

    std::filesystem::path folder() const { return sandbox.sandbox().home() / "log"; }
    std::optional<std::string> file(std::string const& name) const { return contentsOf(folder() / name); }

    // All lines are queued before a single wait, so they run back to back.
    void write(std::vector<std::string> const& lines)
    {
        for (auto const& line : lines)
            log->logToWQDebugConsole(line);
        logfixtures::waitForAppends();
    }

    // What a new process of the app finds: no shared log, the defaults as last written.
    void startNewProcess()
    {
        WQLog::resetSharedInstance();
        // Rereading the defaults makes the current file name whatever the last process stored.
        foundation::NSUserDefaults::standardUserDefaults()->reload();
        log = WQLog::sharedInstanceWithPath(folder().string());
    }

    std::vector<std::string> fileNames() const
    {
        // A missing folder lists as empty, so "nothing written" is checked as no files.
        return foundation::NSFileManager::defaultManager().contentsOfDirectoryAtPath(folder()).valueOr(std::vector<std::string> {});
    }

    foundation::TemporarySandbox sandbox;
    Ref<WQLog> log;
};

// The expected content of one file in the chain.
struct ChainFile {
    std::string name;
    // Indexes into the case's lines, in order.
    std::vector<std::size_t> lines;
    // The next file's name when the file ends with a link.
    std::optional<std::string> link;
};

// Line sizes include the "\r\n"; files are listed in chain order, with the current file last.
struct ChainCase {
    char const* name;
    std::vector<std::size_t> lineSizes;
    std::vector<ChainFile> files;
};

void PrintTo(ChainCase const& c, std::ostream* os) { *os << c.name; }

class WQLogChain : public WQLogTest, public testing::WithParamInterface<ChainCase> { };

TEST_P(WQLogChain, FilesAreByteExact)
{
    auto const& c = GetParam();
    std::vector<std::string> lines;
    // Line i is filled with 'a' + i, so the bytes of each line show which line it is.
    for (std::size_t i = 0; i < c.lineSizes.size(); ++i)
        lines.push_back(lineOf(c.lineSizes[i], char('a' + i)));
    write(lines);

    std::vector<std::string> names;
    for (auto const& expected : c.files) {
        std::string bytes;
        for (auto index : expected.lines)
            bytes += lines[index];
        if (expected.link)
            bytes += linkTo(*expected.link);
        EXPECT_EQ(file(expected.name), bytes) << expected.name;
        names.push_back(expected.name);
    }
    // The listing must match in sorted order; "wq.log" sorts before "wq0.log" because '.' comes
    // before '0'.
    std::ranges::sort(names);
    EXPECT_EQ(fileNames(), names);
    EXPECT_EQ(currentFileName(), c.files.back().name);
}

// These cases place the rollover at 10240 bytes, checked before a line is added: after 5120 + 5120
// the file has reached it and the third line opens wq0.log, while 5120 + 5119 = 10239 lets the
// third line in, so the file ends at 10249 bytes with no link; three 4000-byte lines (12000) fill
// a file, and a 20000-byte line is never split.
INSTANTIATE_TEST_SUITE_P(Cases, WQLogChain,
    testing::Values(
        ChainCase { "ThreeFullFiles", std::vector<std::size_t>(10, 4000),
            { { "wq.log", { 0, 1, 2 }, "wq0.log" }, { "wq0.log", { 3, 4, 5 }, "wq1.log" }, { "wq1.log", { 6, 7, 8 }, "wq2.log" },
                { "wq2.log", { 9 }, std::nullopt } } },
        ChainCase { "ExactlyAtTheLimit", { 5120, 5120, 10 }, { { "wq.log", { 0, 1 }, "wq0.log" }, { "wq0.log", { 2 }, std::nullopt } } },
        ChainCase { "OneByteShortOfTheLimit", { 5120, 5119, 10 }, { { "wq.log", { 0, 1, 2 }, std::nullopt } } },
        ChainCase { "LongLinesStayWhole", { 20000, 30000, 10 },
            { { "wq.log", { 0 }, "wq0.log" }, { "wq0.log", { 1 }, "wq1.log" }, { "wq1.log", { 2 }, std::nullopt } } }),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(WQLogTest, FirstLineOfAProcessEmptiesTheFirstFile)
{
    // The folder and a stale wq.log exist before the log writes anything.
    ASSERT_TRUE(foundation::NSFileManager::defaultManager().createDirectoryAtPath(folder(), true));
    ASSERT_TRUE(foundation::NSFileManager::defaultManager().writeFileAtomically(folder() / "wq.log", std::string_view("left over\r\n")));
    write({ "[info] : new\r\n" });
    EXPECT_EQ(file("wq.log"), "[info] : new\r\n");
}

TEST_F(WQLogTest, TheFrameworkNoiseLineIsWrittenNowhere)
{
    // The line is dropped even as the first line of a process, so no file is made.
    write({ "[ERROR] : Error: [JS Framework] Using invalid instance id \"7\"\r\n" });
    EXPECT_TRUE(fileNames().empty());
    // The noise line is dropped with or without the quoted id after it.
    write({ "[info] : kept\r\n", "[ERROR] : Error: [JS Framework] Using invalid instance id\r\n" });
    EXPECT_EQ(file("wq.log"), "[info] : kept\r\n");
}

TEST_F(WQLogTest, ResignActiveInTheFirstFileWritesNothing)
{
    write({ "[info] : one\r\n" });
    logfixtures::postResignActive();
    write({ "[info] : two\r\n" });
    // While wq.log is current the notification adds no link, and the next line is appended to the
    // same file.
    EXPECT_EQ(file("wq.log"), "[info] : one\r\n[info] : two\r\n");
    EXPECT_EQ(fileNames(), std::vector<std::string> { "wq.log" });
}

TEST_F(WQLogTest, ResignActiveWithoutAnyLineWritesNothing)
{
    logfixtures::postResignActive();
    EXPECT_TRUE(fileNames().empty());
    EXPECT_EQ(currentFileName(), std::nullopt);
}

TEST_F(WQLogTest, ResignActiveInANumberedFileLinksBackToTheFirst)
{
    std::vector<std::string> lines;
    for (char fill : { 'a', 'b', 'c', 'd', 'e', 'f', 'g' })
        lines.push_back(lineOf(4000, fill));
    write({ lines[0], lines[1], lines[2], lines[3] });
    logfixtures::postResignActive();
    // Four 4000-byte lines leave the fourth alone in wq0.log; the notification ends that file with
    // a link and makes wq.log current.
    EXPECT_EQ(file("wq0.log"), lines[3] + linkTo("wq.log"));
    EXPECT_EQ(currentFileName(), "wq.log");

    // "wq.log" starts afresh; the byte count (4000 from wq0.log) and the numbering go on.
    write({ lines[4], lines[5], lines[6] });
    EXPECT_EQ(file("wq.log"), lines[4] + lines[5] + linkTo("wq1.log"));
    EXPECT_EQ(file("wq1.log"), lines[6]);
    EXPECT_EQ(file("wq0.log"), lines[3] + linkTo("wq.log"));
}

TEST_F(WQLogTest, TheCurrentFileNameOutlivesTheProcess)
{
    std::vector<std::string> lines;
    for (char fill : { 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h' })
        lines.push_back(lineOf(4000, fill));
    write({ lines[0], lines[1], lines[2], lines[3] });

    startNewProcess();
    // Before this process writes anything, the stored name is still the last file of the previous
    // process.
    EXPECT_EQ(currentFileName(), "wq0.log");
    logfixtures::postResignActive();
    EXPECT_EQ(file("wq0.log"), lines[3] + linkTo("wq.log"));

    // The chain restarts: wq0.log is made again by the first rollover of this process.
    write({ lines[4], lines[5], lines[6], lines[7] });
    // Here the count starts from zero: three lines (12000 bytes) fit in wq.log before the fourth
    // rolls over, and the first write to wq0.log replaces its old bytes.
    EXPECT_EQ(file("wq.log"), lines[4] + lines[5] + lines[6] + linkTo("wq0.log"));
    EXPECT_EQ(file("wq0.log"), lines[7]);
}

TEST_F(WQLogTest, ADeletedCurrentFileIsMadeAgainAndCountsFromZero)
{
    std::vector<std::string> lines;
    for (char fill : { 'a', 'b', 'c', 'd', 'e' })
        lines.push_back(lineOf(4000, fill));
    write({ lines[0], lines[1] });
    ASSERT_TRUE(foundation::NSFileManager::defaultManager().removeItemAtPath(folder() / "wq.log"));

    // Had the count gone on from 8000, the second of these would have rolled over.
    write({ lines[2], lines[3], lines[4] });
    // The recreated file holds all three lines and no link.
    EXPECT_EQ(file("wq.log"), lines[2] + lines[3] + lines[4]);
    EXPECT_EQ(fileNames(), std::vector<std::string> { "wq.log" });
}

TEST_F(WQLogTest, LaterPathsAreIgnored)
{
    // A second path gives back the same instance, and its root stays the first folder.
    EXPECT_EQ(WQLog::sharedInstanceWithPath((sandbox.sandbox().home() / "elsewhere").string()), log);
    EXPECT_EQ(log->logRootPath(), folder());
}

}

namespace {

TEST_F(WQLogTest, ALogDroppedWhileItsAppendsAreQueuedIsFreedAndWritesNothing)
{
    // Holding the background work keeps the append queued until letRun.
    testsupport::HeldBackgroundWork held;
    log->logToWQDebugConsole(lineOf(10, 'a'));
    Weak<WQLog> queued(log);
    log = nullptr;
    WQLog::resetSharedInstance();
    EXPECT_TRUE(queued.expired()) << "the queued append does not keep the log";

    held.letRun();
    // Once released, the queued append finds no log, and the idle loop shows that no file was
    // made.
    loop.runUntilIdle();
    EXPECT_EQ(file("wq.log"), std::nullopt);
}

}
