// Folders reached step by step from an open root: links and files are no steps, and an
// unpacking chain makes what is missing.

#include "bridge/zip/folder_chain.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The folder an open descriptor stands for, known by the marker file each test folder holds.
std::string markerIn(int folder)
{
    // Each name is looked up relative to the descriptor, and the first found names the folder; "a"
    // also holds "file", which is not in this list.
    for (char const* name : { "root", "a", "b", "c" }) {
        struct stat info {};
        if (::fstatat(folder, name, &info, 0) == 0)
            return name;
    }
    // "?" when no marker is found, which no case expects.
    return "?";
}

// root/a holds folders b and c, a plain file named "file", and "link", a folder symlink to a
// folder outside the root.
class FolderChainTest : public ::testing::Test {
protected:
    FolderChainTest()
    {
        fs::create_directories(root() / "a" / "b");
        fs::create_directories(root() / "a" / "c");
        fs::create_directories(outside.path() / "elsewhere");
        mark(root(), "root");
        mark(root() / "a", "a");
        mark(root() / "a" / "b", "b");
        mark(root() / "a" / "c", "c");
        mark(root() / "a", "file");
        fs::create_directory_symlink(outside.path() / "elsewhere", root() / "a" / "link");
    }

    fs::path root() const { return scratch.path() / "root"; }
    static void mark(fs::path const& folder, char const* name) { std::ofstream(folder / name) << name; }

    testsupport::ScratchFolder scratch;
    testsupport::ScratchFolder outside;
};

TEST_F(FolderChainTest, MovesBetweenFoldersAndRefusesWhatIsNoFolder)
{
    // Missing::fail makes a missing step an error rather than creating it.
    auto chain = TGZFolderChain::open(root(), TGZFolderChain::Missing::fail);
    ASSERT_TRUE(chain) << chain.error().message;
    // One chain for all cases, in order: each move starts where the one before ended.
    struct Case {
        char const* relative;
        std::optional<char const*> marker;
        int errnoValue;
    } const cases[] = {
        { "a/b", "b", 0 },
        { "a/c", "c", 0 },
        { "", "root", 0 },
        { "a//b/", "b", 0 },
        { "a", "a", 0 },
        { "a/link", std::nullopt, ENOTDIR },
        { "a/link/x", std::nullopt, ENOTDIR },
        { "a/file", std::nullopt, ENOTDIR },
        { "a/missing", std::nullopt, ENOENT },
        { "a/../a", std::nullopt, EINVAL },
        { "./a", std::nullopt, EINVAL },
        { "a/c", "c", 0 },
    };
    for (auto const& c : cases) {
        auto const folder = chain->folder(c.relative);
        ASSERT_EQ(folder.hasValue(), c.marker.has_value()) << c.relative;
        if (folder)
            EXPECT_EQ(markerIn(*folder), *c.marker) << c.relative;
        else
            EXPECT_EQ(folder.error().code, c.errnoValue) << c.relative << ": " << folder.error().message;
    }
    // The failed move created nothing.
    EXPECT_FALSE(fs::exists(root() / "a" / "missing"));
}

TEST_F(FolderChainTest, AnUnpackingChainMakesMissingFoldersButNeverThroughALink)
{
    auto chain = TGZFolderChain::open(root(), TGZFolderChain::Missing::make);
    ASSERT_TRUE(chain) << chain.error().message;
    // Missing::make creates both "new" and "deeper" under a.
    ASSERT_TRUE(chain->folder("a/new/deeper"));
    EXPECT_TRUE(fs::is_directory(root() / "a" / "new" / "deeper"));

    auto const through = chain->folder("a/link/made");
    ASSERT_FALSE(through);
    EXPECT_EQ(through.error().code, ENOTDIR);
    // The link is refused with ENOTDIR, and nothing is made in the folder it points to.
    EXPECT_FALSE(fs::exists(outside.path() / "elsewhere" / "made"));
    EXPECT_FALSE(chain->folder("a/file/made"));
}

TEST_F(FolderChainTest, AMissingRootFails)
{
    // Even in make mode the root itself is never created.
    auto const chain = TGZFolderChain::open(root() / "none", TGZFolderChain::Missing::make);
    ASSERT_FALSE(chain);
    EXPECT_EQ(chain.error().code, ENOENT);
}

}
