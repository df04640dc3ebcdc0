/*
 * Checks NSFileManager against a per-test temporary folder. It covers which NSCocoaErrorDomain
 * code each failing operation reports, the wording of its messages, atomic writes, copying, moving
 * and removing whole trees, attributes, link handling, and injected failures that count down per
 * operation kind or per path. Every path lives under the sandbox's documents folder, and the
 * helpers put, read and documents turn results into plain values so assertions can compare them
 * directly.
 */
#include "platform/foundation/file_manager.h"

#include "platform/foundation/sandbox.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace foundation {
namespace {

using Path = std::filesystem::path;
using Names = std::vector<std::string>;

class FileManagerTest : public ::testing::Test {
protected:
    // The manager is the shared default instance, so clearing here keeps an injection a test left
    // unused from failing a later, unrelated test.
    void TearDown() override { files.clearInjectedFailures(); }

    // An empty relative path refers to the documents folder itself, which documents() lists.
    Path at(std::string const& relative) const { return sandbox.sandbox().documents() / relative; }

    void put(std::string const& relative, std::string_view text)
    {
        auto path = at(relative);
        // Parent folders are created with intermediates first, so a nested path such as
        // tree/sub/b.txt can be written in one call.
        ASSERT_TRUE(files.createDirectoryAtPath(path.parent_path(), true));
        ASSERT_TRUE(files.writeFileAtomically(path, text));
    }

    std::string read(std::string const& relative) const
    {
        auto bytes = files.contentsOfFileAtPath(at(relative));
        // A failed read turns into the error description in angle brackets, so a comparison
        // against expected text shows the failure instead of stopping the test.
        return bytes ? std::string(bytes->begin(), bytes->end()) : "<" + bytes.error().description() + ">";
    }

    // Gives a single placeholder entry when the folder can't be listed, and no expected listing
    // matches it.
    Names documents() const { return files.contentsOfDirectoryAtPath(at("")).valueOr(Names { "<unreadable>" }); }

    TemporarySandbox sandbox;
    NSFileManager& files = NSFileManager::defaultManager();
};

// Reduces a result of any value type to an optional Error, so the case table can hold operations
// with different return types behind one std::function signature.
template<class T>
std::optional<Error> failure(ErrorOr<T> const& result)
{
    return result ? std::nullopt : std::optional(result.error());
}

// ASSERT_FALSE only returns from this helper, so on an unexpected success the calling test keeps
// running. On a code mismatch, the streamed message shows what the manager reported.
template<class T>
void expectError(ErrorOr<T> const& result, std::int64_t code)
{
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().domain, "NSCocoaErrorDomain");
    EXPECT_EQ(result.error().code, code) << result.error().message;
}

TEST_F(FileManagerTest, MissingItemIsReadNoSuchFileForReadsAndNoSuchFileOtherwise)
{
    put("present.txt", "x");
    auto missing = at("missing.txt");
    // Read-side operations on a missing item expect 260 and the others expect 4. Writing into a
    // missing folder, or creating a directory under one without intermediates, counts as a missing
    // item too.
    struct Case {
        char const* operation;
        std::function<std::optional<Error>()> run;
        std::int64_t code;
    } const cases[] = {
        { "read", [&] { return failure(files.contentsOfFileAtPath(missing)); }, 260 },
        { "attributes", [&] { return failure(files.attributesOfItemAtPath(missing)); }, 260 },
        { "list", [&] { return failure(files.contentsOfDirectoryAtPath(missing)); }, 260 },
        { "subpaths", [&] { return failure(files.subpathsOfDirectoryAtPath(missing)); }, 260 },
        { "remove", [&] { return failure(files.removeItemAtPath(missing)); }, 4 },
        { "copy", [&] { return failure(files.copyItemAtPath(missing, at("copy.txt"))); }, 4 },
        { "move", [&] { return failure(files.moveItemAtPath(missing, at("moved.txt"))); }, 4 },
        { "write into a missing folder", [&] { return failure(files.writeFileAtomically(at("none/new.txt"), "x")); }, 4 },
        { "directory without intermediates", [&] { return failure(files.createDirectoryAtPath(at("none/dir"), false)); }, 4 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.operation);
        auto error = c.run();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain, "NSCocoaErrorDomain");
        EXPECT_EQ(error->code, c.code) << error->message;
    }
    // None of the failing operations may leave anything behind, so only the file put at the start
    // remains.
    EXPECT_EQ(documents(), Names { "present.txt" });
}

TEST_F(FileManagerTest, MessagesNameTheItemAsThePlatformDoes)
{
    auto read = files.contentsOfFileAtPath(at("missing.txt"));
    ASSERT_FALSE(read);
    // The message uses curly quotes and apostrophe and names only the last path component.
    EXPECT_EQ(read.error().message, "The file \u201cmissing.txt\u201d couldn\u2019t be opened because there is no such file.");

    // An EACCES write failure gives the permission wording, which names the file and the folder
    // that holds it.
    files.injectFailure(FileOperation::write, EACCES);
    auto written = files.writeFileAtomically(at("denied.txt"), "x");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().message,
              "You don\u2019t have permission to save the file \u201cdenied.txt\u201d in the folder \u201cDocuments\u201d.");
}

TEST_F(FileManagerTest, CopyAndMoveRefuseAnExistingTarget)
{
    put("source.txt", "source");
    put("target.txt", "target");
    // Both copy and move refuse with 516, and the two reads below confirm that neither file
    // changed.
    expectError(files.copyItemAtPath(at("source.txt"), at("target.txt")), 516);
    expectError(files.moveItemAtPath(at("source.txt"), at("target.txt")), 516);
    EXPECT_EQ(read("source.txt"), "source");
    EXPECT_EQ(read("target.txt"), "target");
}

TEST_F(FileManagerTest, CopyTakesWholeFoldersAndMoveRenames)
{
    put("tree/a.txt", "a");
    put("tree/sub/b.txt", "b");
    ASSERT_TRUE(files.copyItemAtPath(at("tree"), at("copy")));
    // Subpaths are relative to the listed folder and include folders as entries of their own, next
    // to their contents.
    EXPECT_EQ(files.subpathsOfDirectoryAtPath(at("copy")).valueOr(Names {}), (Names { "a.txt", "sub", "sub/b.txt" }));

    // A folder moves whole, and the source path no longer exists afterwards.
    ASSERT_TRUE(files.moveItemAtPath(at("tree"), at("moved")));
    EXPECT_FALSE(files.fileExistsAtPath(at("tree")));
    EXPECT_EQ(read("moved/sub/b.txt"), "b");

    ASSERT_TRUE(files.removeItemAtPath(at("moved")));
    // Removal is recursive, so only the copy is left.
    EXPECT_EQ(documents(), Names { "copy" });
}

TEST_F(FileManagerTest, FailedWriteMapsTheErrnoAndKeepsTheOldContents)
{
    struct Case {
        int errnoValue;
        std::int64_t code;
    } const cases[] = {
        { ENOSPC, 640 }, { EDQUOT, 640 }, { EACCES, 513 }, { EPERM, 513 }, { EROFS, 513 }, { EIO, 512 },
    };
    put("data.bin", "old");
    for (auto const& c : cases) {
        SCOPED_TRACE(c.errnoValue);
        // The write uses up the injection, so the read that follows succeeds.
        files.injectFailure(FileOperation::write, c.errnoValue);
        expectError(files.writeFileAtomically(at("data.bin"), "new"), c.code);
        EXPECT_EQ(read("data.bin"), "old");
        // A failed atomic write must not leave its temporary file in the folder.
        EXPECT_EQ(documents(), Names { "data.bin" }) << "a temporary file stayed behind";
    }
}

TEST_F(FileManagerTest, AtomicWriteReplacesTheFileAndLeavesNoTemporary)
{
    // The old contents are longer than the new ones, so a stale tail would show if the file were
    // overwritten in place instead of replaced.
    put("data.bin", "old contents that are longer");
    std::vector<std::uint8_t> bytes { 0, 1, 2, 255 };
    ASSERT_TRUE(files.writeFileAtomically(at("data.bin"), bytes));
    EXPECT_EQ(files.contentsOfFileAtPath(at("data.bin")).valueOr(Value::Bytes {}), bytes);
    EXPECT_EQ(documents(), Names { "data.bin" });

    struct stat info;
    ASSERT_EQ(::stat(at("data.bin").c_str(), &info), 0);
    // Only the permission bits are compared, because the file-type bits of st_mode are masked off.
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(FileManagerTest, InjectedFailuresCountDownPerKindOrPath)
{
    put("a.txt", "a");
    put("b.txt", "b");

    // An injection by kind with a count of 2 fails the next two reads of any path with 256, and
    // the third read succeeds.
    files.injectFailure(FileOperation::read, EIO, 2);
    expectError(files.contentsOfFileAtPath(at("a.txt")), 256);
    expectError(files.contentsOfFileAtPath(at("b.txt")), 256);
    EXPECT_EQ(read("a.txt"), "a");

    // The writability query reports b.txt as unwritable without using up the injection. The remove
    // then uses it, and afterwards b.txt is writable again.
    files.injectFailure(at("b.txt"), EACCES);
    EXPECT_TRUE(files.isWritableFileAtPath(at("a.txt")));
    EXPECT_FALSE(files.isWritableFileAtPath(at("b.txt")));
    // The path matches after normalisation, so ./b.txt hits the injection set for b.txt. The
    // remove fails with 513 and the file stays.
    expectError(files.removeItemAtPath(at("./b.txt")), 513);
    EXPECT_TRUE(files.isWritableFileAtPath(at("b.txt")));
    EXPECT_EQ(read("b.txt"), "b");

    // Clearing drops pending injections however many uses remain.
    files.injectFailure(FileOperation::remove, EPERM, 5);
    files.clearInjectedFailures();
    EXPECT_TRUE(files.removeItemAtPath(at("b.txt")));
}

TEST_F(FileManagerTest, InjectedPathFailureAlsoMatchesACopyTarget)
{
    put("a.txt", "a");
    // The injection is set before its folder exists and fires on the copy's destination. Once it
    // has been used, the same copy succeeds.
    files.injectFailure(at("full/a.txt"), ENOSPC);
    ASSERT_TRUE(files.createDirectoryAtPath(at("full"), false));
    expectError(files.copyItemAtPath(at("a.txt"), at("full/a.txt")), 640);
    EXPECT_TRUE(files.copyItemAtPath(at("a.txt"), at("full/a.txt")));
}

TEST_F(FileManagerTest, CreateDirectory)
{
    put("file.txt", "x");
    ASSERT_TRUE(files.createDirectoryAtPath(at("a/b/c"), true));
    bool isDirectory = false;
    EXPECT_TRUE(files.fileExistsAtPath(at("a/b/c"), &isDirectory));
    EXPECT_TRUE(isDirectory);

    // With intermediates an existing folder succeeds. Without them it fails with 516, and a path
    // through a regular file fails with 516 even with intermediates.
    EXPECT_TRUE(files.createDirectoryAtPath(at("a/b"), true)) << "an existing folder is fine with intermediates";
    expectError(files.createDirectoryAtPath(at("a/b"), false), 516);
    expectError(files.createDirectoryAtPath(at("file.txt/sub"), true), 516);
    // EROFS on directory creation maps to the same 513 as the write cases.
    files.injectFailure(FileOperation::createDirectory, EROFS);
    expectError(files.createDirectoryAtPath(at("ro"), true), 513);
}

TEST_F(FileManagerTest, AttributesDescribeTheItemItself)
{
    put("dir/file.txt", "12345");
    ASSERT_EQ(::symlink("file.txt", at("dir/link").c_str()), 0);
    // Access time comes first and modification time second. The modification time of 1600000000 s
    // plus 500000000 ns reads back as 1600000000500 ms.
    timespec const times[2] = { { 1'600'000'000, 0 }, { 1'600'000'000, 500'000'000 } };
    ASSERT_EQ(::utimensat(AT_FDCWD, at("dir/file.txt").c_str(), times, 0), 0);

    auto file = files.attributesOfItemAtPath(at("dir/file.txt"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->type, FileAttributes::Type::regular);
    EXPECT_EQ(file->size, 5u);
    EXPECT_EQ(file->modificationDate.time_since_epoch(), std::chrono::milliseconds(1'600'000'000'500));
    EXPECT_GE(file->creationDate, file->modificationDate) << "birth time, or the modification time without one";

    EXPECT_EQ(files.attributesOfItemAtPath(at("dir")).value().type, FileAttributes::Type::directory);
    // Attributes come from the link itself, not from the file it points to.
    EXPECT_EQ(files.attributesOfItemAtPath(at("dir/link")).value().type, FileAttributes::Type::symbolicLink);
}

TEST_F(FileManagerTest, ExistenceFollowsLinks)
{
    put("dir/file.txt", "x");
    // Link targets are resolved relative to the link's own folder, so to-dir leads to dir and
    // dangling leads to a name that doesn't exist.
    ASSERT_EQ(::symlink("dir", at("to-dir").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", at("dangling").c_str()), 0);
    bool isDirectory = false;
    EXPECT_TRUE(files.fileExistsAtPath(at("to-dir"), &isDirectory));
    EXPECT_TRUE(isDirectory);
    EXPECT_TRUE(files.fileExistsAtPath(at("dir/file.txt"), &isDirectory));
    EXPECT_FALSE(isDirectory);
    // A link whose target is missing counts as absent, because existence follows links.
    EXPECT_FALSE(files.fileExistsAtPath(at("dangling")));
}

TEST_F(FileManagerTest, EnumerationListsLinksWithoutEnteringThem)
{
    // The link target lies in the sandbox's tmp folder, outside documents, so entering the link
    // would add foreign entries to the listing.
    auto outside = sandbox.sandbox().tmp() / "outside";
    ASSERT_TRUE(files.createDirectoryAtPath(outside, true));
    ASSERT_TRUE(files.writeFileAtomically(outside / "secret.txt", "s"));
    put("root/b/inner.txt", "i");
    put("root/a.txt", "a");
    ASSERT_EQ(::symlink(outside.c_str(), at("root/link").c_str()), 0);

    // The link is listed as an entry but not descended into, so secret.txt never appears.
    EXPECT_EQ(files.subpathsOfDirectoryAtPath(at("root")).valueOr(Names {}),
              (Names { "a.txt", "b", "b/inner.txt", "link" }));
    EXPECT_EQ(files.contentsOfDirectoryAtPath(at("root")).valueOr(Names {}), (Names { "a.txt", "b", "link" }));

    ASSERT_TRUE(files.removeItemAtPath(at("root/link")));
    EXPECT_TRUE(files.fileExistsAtPath(outside / "secret.txt")) << "removing a link must not touch its target";
}

}
}
