// Copying, moving and removing entries.

#include "tests/bridge/file/file_plugin_fixture.h"

#include <cerrno>

namespace filetest {
namespace {

class FileCopyMoveTest : public FilePluginFixture {
protected:
    // Layout: doc/dir holds inner.txt and an empty sub folder, next to file.txt, other.txt and an
    // empty target folder.
    void SetUp() override
    {
        writeFile(doc() / "dir" / "inner.txt", "inner");
        writeFile(doc() / "file.txt", "file");
        writeFile(doc() / "other.txt", "other");
        std::filesystem::create_directories(doc() / "dir" / "sub");
        std::filesystem::create_directories(doc() / "target");
    }
    void TearDown() override
    {
        // Clears any failure a test injected but did not use, so it cannot hit the next test.
        foundation::NSFileManager::defaultManager().clearInjectedFailures();
        FilePluginFixture::TearDown();
    }
    std::string in(std::string const& name) const { return (doc() / name).string(); }
};

TEST_F(FileCopyMoveTest, CopyToCopiesUnlessItWouldOverwriteOrRecurse)
{
    struct Case {
        std::string source;
        std::string folder;
        std::string name;
        std::int64_t code;
        Path copy;
    };
    // Cases run in order: the third creates doc/dir2, which the fourth copies into. Copying dir
    // into itself or into its own descendants is refused, as is a target name that already exists,
    // even the source's own name.
    std::vector<Case> const cases {
        { in("file.txt"), in("target"), "copy.txt", kNoError, doc() / "target" / "copy.txt" },
        { in("dir"), in("target"), "dir-copy", kNoError, doc() / "target" / "dir-copy" / "inner.txt" },
        // A sibling whose name begins like the source is not inside it.
        { in("dir"), doc().string(), "dir2", kNoError, doc() / "dir2" / "inner.txt" },
        { in("dir"), in("dir2"), "again", kNoError, doc() / "dir2" / "again" / "inner.txt" },
        { in("dir"), in("dir/sub"), "again", TGFileErrorInvalidModification, {} },
        { in("dir"), in("dir"), "sub", TGFileErrorInvalidModification, {} },
        { in("file.txt"), doc().string(), "other.txt", TGFileErrorInvalidModification, {} },
        { in("file.txt"), doc().string(), "file.txt", TGFileErrorInvalidModification, {} },
        { in("missing.txt"), in("target"), "x", TGFileErrorNotFound, {} },
        { in("file.txt"), in("no-folder"), "x", TGFileErrorNotFound, {} },
        { in("file.txt"), www().string(), "x.txt", TGFileErrorNoModification, {} },
        { (outside() / "y").string(), in("target"), "y", TGFileErrorNotReadable, {} },
    };
    for (auto const& c : cases) {
        auto result = call("copyTo", Value::array({ c.source, c.folder, c.name }));
        EXPECT_EQ(errorCode(result), c.code) << c.source << " -> " << c.folder << "/" << c.name;
        if (c.code == kNoError) {
            EXPECT_TRUE(std::filesystem::exists(c.copy)) << c.copy;
            // A copy leaves its source in place.
            EXPECT_TRUE(std::filesystem::exists(c.source));
        }
    }
    // The refused copy onto other.txt left its bytes unchanged.
    EXPECT_EQ(readFile(doc() / "other.txt"), "other");
    EXPECT_FALSE(std::filesystem::exists(doc() / "dir" / "sub" / "again"));
    // A folder given as a number is treated as not found.
    EXPECT_EQ(errorCode(call("copyTo", Value::array({ in("file.txt"), 3, "x" }))), TGFileErrorNotFound);
}

TEST_F(FileCopyMoveTest, CopyAnswersTheEntryOfTheTargetWithTheSourcesKind)
{
    auto result = call("copyTo", Value::array({ in("dir"), in("target"), "copied" }));
    ASSERT_EQ(result.status(), 1);
    // The fullPath of a directory entry ends with "/", and remoteURL is written relative to the
    // "_doc" root.
    EXPECT_EQ(result.message()["fullPath"].asString(), dirPath(doc() / "target" / "copied"));
    EXPECT_TRUE(result.message()["isDirectory"].asBool());
    EXPECT_EQ(result.message()["remoteURL"].asString(), "_doc/target/copied");
}

TEST_F(FileCopyMoveTest, MoveToReplacesAndRefusesAsItShould)
{
    struct Case {
        std::string source;
        std::string folder;
        std::string name;
        std::int64_t code;
    };
    // Cases run in order on what the earlier ones left. After the first, file.txt is gone and
    // other.txt holds "file". A directory moved onto itself and a file moved onto a directory are
    // refused.
    std::vector<Case> const cases {
        // A file onto an existing file replaces it.
        { in("file.txt"), doc().string(), "other.txt", kNoError },
        { in("dir"), in("dir/sub"), "moved", TGFileErrorInvalidModification },
        { in("dir"), doc().string(), "dir", TGFileErrorInvalidModification },
        { in("other.txt"), doc().string(), "target", TGFileErrorInvalidModification },
        { (www() / "page.js").string(), in("target"), "page.js", TGFileErrorNoModification },
        { in("missing"), in("target"), "missing", TGFileErrorNotFound },
    };
    // page.js exists only from here on; the table holds just its path.
    writeFile(www() / "page.js", "page");
    for (auto const& c : cases) {
        auto result = call("moveTo", Value::array({ c.source, c.folder, c.name }));
        EXPECT_EQ(errorCode(result), c.code) << c.source << " -> " << c.name;
    }
    EXPECT_EQ(readFile(doc() / "other.txt"), "file");
    EXPECT_FALSE(std::filesystem::exists(doc() / "file.txt"));
    EXPECT_TRUE(std::filesystem::exists(doc() / "dir" / "inner.txt"));
    EXPECT_TRUE(std::filesystem::exists(www() / "page.js"));
}

TEST_F(FileCopyMoveTest, MoveOntoAnEmptyDirectoryTakesItsPlace)
{
    std::filesystem::create_directories(doc() / "empty");
    auto result = call("moveTo", Value::array({ in("dir"), doc().string(), "empty" }));
    ASSERT_EQ(result.status(), 1);
    EXPECT_TRUE(std::filesystem::exists(doc() / "empty" / "inner.txt"));
    EXPECT_FALSE(std::filesystem::exists(doc() / "dir"));

    writeFile(doc() / "full" / "x", "x");
    // Moving onto an empty directory replaces it, but a non-empty target is refused.
    EXPECT_EQ(errorCode(call("moveTo", Value::array({ in("empty"), doc().string(), "full" }))),
        TGFileErrorInvalidModification);
}

TEST_F(FileCopyMoveTest, FileSystemFailuresMapToTheirCodes)
{
    struct Case {
        int errnoValue;
        std::int64_t code;
        std::string message;
    };
    // Each errno maps to a fixed code and message. ENOSPC maps to TGFileErrorQuotaExceeded, which
    // reads "Execution error".
    std::vector<Case> const cases {
        { ENOSPC, TGFileErrorQuotaExceeded, "Execution error" },
        { EACCES, TGFileErrorNoModification, "No modification allowed" },
        { EIO, TGFileErrorInvalidModification, "Invalid edit" },
    };
    auto& files = foundation::NSFileManager::defaultManager();
    for (auto const& c : cases) {
        // Each injected failure hits the next operation of its kind, so the copy and then the move
        // each fail once per case.
        files.injectFailure(foundation::FileOperation::copy, c.errnoValue);
        auto copied = call("copyTo", Value::array({ in("file.txt"), in("target"), "c.txt" }));
        EXPECT_EQ(errorCode(copied), c.code) << c.errnoValue;
        EXPECT_EQ(copied.message()["message"].asString(), c.message);
        files.injectFailure(foundation::FileOperation::move, c.errnoValue);
        EXPECT_EQ(errorCode(call("moveTo", Value::array({ in("file.txt"), in("target"), "m.txt" }))), c.code);
    }
    // None of the failed copies left a file behind, and none of the failed moves took file.txt
    // away.
    EXPECT_FALSE(std::filesystem::exists(doc() / "target" / "c.txt"));
    EXPECT_TRUE(std::filesystem::exists(doc() / "file.txt"));
}

TEST_F(FileCopyMoveTest, RemoveTakesOnlyWhatMayGo)
{
    struct Case {
        std::string action;
        std::string path;
        std::int64_t code;
    };
    // Order matters: plain remove refuses the non-empty dir before removeRecursively takes it. The
    // documents root itself, the read-only www root and the outside folder are refused.
    std::vector<Case> const cases {
        { "remove", in("dir"), TGFileErrorDirectoryNotEmpty },
        { "remove", in("missing"), TGFileErrorNotFound },
        { "remove", documents().string(), TGFileErrorNoModification },
        { "remove", (www() / "page.js").string(), TGFileErrorNoModification },
        { "removeRecursively", (outside()).string(), TGFileErrorNoModification },
        { "remove", in("file.txt"), kNoError },
        { "remove", in("target"), kNoError },
        { "removeRecursively", in("dir"), kNoError },
    };
    writeFile(www() / "page.js", "page");
    for (auto const& c : cases) {
        auto result = call(c.action, Value::array({ c.path }));
        EXPECT_EQ(errorCode(result), c.code) << c.action << " " << c.path;
        if (c.code == kNoError) {
            // A successful removal answers a null message.
            EXPECT_TRUE(result.message().isNull());
            EXPECT_FALSE(std::filesystem::exists(c.path));
        }
    }
    EXPECT_TRUE(std::filesystem::exists(www() / "page.js"));
    EXPECT_TRUE(std::filesystem::exists(outside()));
}

TEST_F(FileCopyMoveTest, RemoveRecursivelyOfAWritableRootEmptiesIt)
{
    for (auto const& root : { documents(), downloads(), doc() }) {
        writeFile(root / "a" / "b.txt", "b");
        // The root is named with a trailing "/". Removing a writable root recursively keeps the
        // root folder and empties it.
        auto result = call("removeRecursively", Value::array({ dirPath(root) }));
        EXPECT_EQ(result.status(), 1) << root;
        EXPECT_TRUE(std::filesystem::is_directory(root));
        EXPECT_TRUE(std::filesystem::is_empty(root)) << root;
    }
    writeFile(www() / "page.js", "page");
    // The www root cannot be removed, and its files stay.
    EXPECT_EQ(errorCode(call("removeRecursively", Value::array({ www().string() }))), TGFileErrorNoModification);
    EXPECT_TRUE(std::filesystem::exists(www() / "page.js"));
}

}
}
