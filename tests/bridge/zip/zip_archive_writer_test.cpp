// What the archive writer leaves behind: the archive only when it was committed, and never in
// place of a file that appeared meanwhile.

#include "bridge/zip/zip_archive_writer.h"
#include "tests/bridge/zip/zip_plugin_fixture.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace ziptest {
namespace {

namespace fs = std::filesystem;

// Sorted so a test can compare against an exact vector whatever order the directory yields its
// entries in.
std::vector<std::string> namesIn(Path const& folder)
{
    std::vector<std::string> names;
    for (auto const& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ZipArchiveWriterTest : public ::testing::Test {
protected:
    // Each test starts with the input file in place, so writerWithAFile always has something to
    // pack.
    ZipArchiveWriterTest() { writeFile(input(), "some text to pack"); }

    Path input() const { return scratch.path() / "input" / "in.txt"; }
    Path folder() const { return scratch.path() / "out"; }
    Path target() const { return folder() / "out.zip"; }

    // A writer for the target holding the input file.
    foundation::ErrorOr<TGZArchiveWriter> writerWithAFile()
    {
        // The output folder is made before begin, and it holds only what the writer leaves behind,
        // which namesIn then checks.
        fs::create_directories(folder());
        auto writer = TGZArchiveWriter::begin(target());
        // A failed begin is handed back as is, carrying its error.
        if (!writer)
            return writer;
        // The descriptor is closed whether or not addFile succeeded, and the writer comes back
        // still uncommitted.
        int const fd = ::open(input().c_str(), O_RDONLY | O_CLOEXEC);
        auto added = writer->addFile("in.txt", fd);
        ::close(fd);
        if (!added)
            return added.error();
        return writer;
    }

    testsupport::ScratchFolder scratch;
};

TEST_F(ZipArchiveWriterTest, ACommittedArchiveIsAllThatStays)
{
    {
        // The inner scope destroys the writer before the folder is listed, so the check sees only
        // what stays after the writer is gone.
        auto writer = writerWithAFile();
        ASSERT_TRUE(writer) << writer.error().message;
        ASSERT_TRUE(writer->commit());
    }
    EXPECT_EQ(namesIn(folder()), std::vector<std::string> { "out.zip" });
    // unzip -tq tests every entry; its output is discarded and only exit status 0 counts.
    EXPECT_EQ(run("unzip -tq " + quoted(target()) + " > /dev/null"), 0);
}

TEST_F(ZipArchiveWriterTest, AWriterGivenUpLeavesNothing)
{
    {
        // Dropped without a commit: once the scope ends the folder must be empty, with no partial
        // or temporary file left.
        auto writer = writerWithAFile();
        ASSERT_TRUE(writer) << writer.error().message;
    }
    EXPECT_TRUE(namesIn(folder()).empty());
}

TEST_F(ZipArchiveWriterTest, AFileThatAppearedMeanwhileIsKept)
{
    auto writer = writerWithAFile();
    ASSERT_TRUE(writer) << writer.error().message;
    // Another file takes the target path after begin but before commit, so the commit must fail,
    // keep that file's bytes and leave no other entry.
    writeFile(target(), "someone else's");
    EXPECT_FALSE(writer->commit());
    EXPECT_EQ(readFile(target()), "someone else's");
    EXPECT_EQ(namesIn(folder()), std::vector<std::string> { "out.zip" });
}

TEST_F(ZipArchiveWriterTest, OnlyRegularFilesAreAdded)
{
    fs::create_directories(folder());
    auto writer = TGZArchiveWriter::begin(target());
    ASSERT_TRUE(writer) << writer.error().message;
    // A descriptor on a directory, which addFile must refuse.
    int const fd = ::open(scratch.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    EXPECT_FALSE(writer->addFile("folder", fd));
    ::close(fd);
}

}
}
