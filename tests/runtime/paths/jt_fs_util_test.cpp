/*
 * Tests JTFSUtil::folderSizeAtPath on a small tree with symbolic links: recursive and shallow
 * measurement, single files, links and missing paths.
 */
#include "runtime/paths/jt_fs_util.h"

#include "tests/runtime/paths/path_fixture.h"

namespace {

// A folder of 3 + 5 bytes at the top, a sub-folder with 7 bytes and an empty sub-sub-folder,
// and links to a large file and a folder outside, which must not count.
class JTFSUtilTest : public PathFixture {
protected:
    // The 4096-byte file sits outside the measured folder and is reached only through links.
    JTFSUtilTest()
        : m_folder(m_home / "measured")
    {
        writeFile(m_folder / "a.txt", "abc");
        writeFile(m_folder / "b.bin", "12345");
        writeFile(m_folder / "sub/c.txt", "1234567");
        std::filesystem::create_directories(m_folder / "sub/empty");
        writeFile(m_home / "big/huge.bin", std::string(4096, 'x'));
        std::filesystem::create_symlink(m_home / "big/huge.bin", m_folder / "link-to-file");
        std::filesystem::create_symlink(m_home / "big", m_folder / "sub/link-to-folder");
    }

    Path m_folder;
};

TEST_F(JTFSUtilTest, MeasuresEverythingBelowWithoutFollowingLinks)
{
    // 15 is 3 + 5 + 7 bytes, 2 the folders sub and sub/empty, and 3 the plain files; the overload
    // without a flag gives the bytes alone.
    EXPECT_EQ(JTFSUtil::folderSizeAtPath(m_folder, true), (JTFolderSize { 15, 2, 3 }));
    EXPECT_EQ(JTFSUtil::folderSizeAtPath(m_folder), 15u);
}

TEST_F(JTFSUtilTest, ShallowMeasuresOnlyTheItemsDirectlyInside)
{
    // Only a.txt and b.bin (8 bytes) and the folder sub count when measuring shallowly.
    EXPECT_EQ(JTFSUtil::folderSizeAtPath(m_folder, false), (JTFolderSize { 8, 1, 2 }));
}

TEST_F(JTFSUtilTest, FilesLinksAndMissingPaths)
{
    // A plain file measures as itself, with no folders.
    EXPECT_EQ(JTFSUtil::folderSizeAtPath(m_folder / "b.bin", true), (JTFolderSize { 5, 0, 1 }));
    // A link to a folder and a missing path both measure as empty.
    EXPECT_EQ(JTFSUtil::folderSizeAtPath(m_folder / "sub/link-to-folder", true), JTFolderSize {});
    EXPECT_EQ(JTFSUtil::folderSizeAtPath(m_folder / "missing", true), JTFolderSize {});
    EXPECT_EQ(JTFSUtil::folderSizeAtPath(m_folder / "sub/empty"), 0u);
}

}
