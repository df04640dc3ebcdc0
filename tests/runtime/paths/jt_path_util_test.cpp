/*
 * Checks that JTPathUtil maps between script paths and system paths inside the PathFixture
 * sandbox. Script paths here are the "_www", "_doc", "_documents" and "_downloads" roots,
 * page-relative names and file URLs, and "@" in any text expands to the sandbox home. Mapping
 * cases go through expand and are compared with under, so a nullptr expectation means
 * std::nullopt. The fixture's links decide several cases: "out" leads outside, "dangling" points
 * nowhere, and "alias" stays inside "_doc". Later tests cover write permission, naming new files,
 * unique names and folder creation, and the plain-text helpers, which run without a sandbox.
 */
#include "runtime/paths/jt_path_util.h"

#include "tests/runtime/paths/path_fixture.h"

#include <set>

namespace {

using JTPathUtilTest = PathFixture;

// The page that page-relative names resolve against. After expand it is a file URL for
// "<home>/app/www/sub/page.html", so "img/a.png" lands in "app/www/sub/img/a.png" and
// "../index.html" in "app/www/index.html".
constexpr char kPage[] = "file://@/app/www/sub/page.html";

// A ".." that climbs above its root's own folder maps nothing, even when the result names a real
// file in another root. For example, "_www/../../Library/Runtime/apps/demo/doc/a.txt" names the
// "_doc" file "a.txt" yet still gives none.
TEST_F(JTPathUtilTest, MapsScriptPathsInsideTheirRootsOnly)
{
    struct Case {
        // May hold "@", which expand replaces before the call.
        char const* h5Path;
        char const* expected; // below the home; nullptr: cannot be mapped
    } const cases[] = {
        { "_www/index.html", "app/www/index.html" },
        { "_doc/a.txt", "Library/Runtime/apps/demo/doc/a.txt" },
        { "_doc", "Library/Runtime/apps/demo/doc" },
        { "_doc/", "Library/Runtime/apps/demo/doc" },
        { "_doc//a.txt", "Library/Runtime/apps/demo/doc/a.txt" },
        { "_documents/x.txt", "Documents/x.txt" },
        { "_downloads/d.bin", "Library/Runtime/downloads/d.bin" },
        { "_doc/new/file.txt", "Library/Runtime/apps/demo/doc/new/file.txt" },
        // ".." stays inside the root.
        { "_doc/inner/../a.txt", "Library/Runtime/apps/demo/doc/a.txt" },
        { "_doc/..", nullptr },
        { "_doc/../../demo2/doc/a.txt", nullptr },
        { "_doc/inner/../../../../../../etc/passwd", nullptr },
        { "_documents/../Documents2/x.txt", nullptr },
        { "_www/../../Library/Runtime/apps/demo/doc/a.txt", nullptr },
        // A root is a whole component: "_docs" is a page-relative name.
        { "_docs/a.txt", "app/www/sub/_docs/a.txt" },
        { "_documentsx/a.txt", "app/www/sub/_documentsx/a.txt" },
        // Page-relative paths stay inside the page's root.
        { "img/a.png", "app/www/sub/img/a.png" },
        { "./img/a.png", "app/www/sub/img/a.png" },
        { "../index.html", "app/www/index.html" },
        { "../../outside/secret.txt", nullptr },
        // Links: out of the root or dangling map nothing; inside the root they are fine.
        { "_doc/out/secret.txt", nullptr },
        { "_doc/out", nullptr },
        { "_doc/dangling", nullptr },
        { "_doc/dangling/x", nullptr },
        { "_doc/alias/b.txt", "Library/Runtime/apps/demo/doc/alias/b.txt" },
        // File-system paths and file URLs only inside a root.
        { "@/Documents/x.txt", "Documents/x.txt" },
        { "@/Documents2/x.txt", nullptr },
        { "@/Library/Runtime/apps/demo/doc/../../../../../outside/secret.txt", nullptr },
        { "@/outside/secret.txt", nullptr },
        { "/etc/passwd", nullptr },
        { "file://@/Library/Runtime/apps/demo/doc/a%20b.txt?v=1", "Library/Runtime/apps/demo/doc/a b.txt" },
        { "file://localhost@/Documents/x.txt", "Documents/x.txt" },
        { "file://@/Documents2/x.txt", nullptr },
        { "file://@/Documents/%zz", nullptr },
        { "http://example.com/a.png", nullptr },
        { "data:image/png;base64,AAAA", nullptr },
        { "", nullptr },
    };
    // The page-relative cases use only the one kPage base; other bases are checked in
    // RelativePathsFollowTheBase.
    for (auto const& test : cases) {
        auto h5Path = expand(test.h5Path);
        // under(nullptr) is std::nullopt, so an unmappable case passes only when h5Path2SysPath
        // returns none. The streamed h5Path names the case that failed.
        EXPECT_EQ(JTPathUtil::h5Path2SysPath(h5Path, expand(kPage), m_context), under(test.expected)) << h5Path;
    }
}

TEST_F(JTPathUtilTest, ANulInAScriptPathMapsNothing)
{
    using namespace std::string_literals;
    // The "s" suffix keeps the "\0" inside the std::string. Without it the literal would end at
    // the NUL and "_doc/a.txt" would map normally.
    EXPECT_EQ(JTPathUtil::absolutePath("_doc/a.txt\0.png"s, m_context), std::nullopt);
    // Here the NUL is in the base, not the script path, and it still blocks the mapping.
    EXPECT_EQ(JTPathUtil::h5Path2SysPath("img/a.png", "_www/\0/page.html"s, m_context), std::nullopt);
}

TEST_F(JTPathUtilTest, RelativePathsFollowTheBase)
{
    struct Case {
        char const* base;
        char const* expected;
    } const cases[] = {
        { "file://@/app/www/sub/page.html?x=1#top", "app/www/sub/img/a.png" },
        { "file://@/app/www/sub/", "app/www/sub/img/a.png" },
        { "file://@/app/www/sub", "app/www/sub/img/a.png" },
        { "_www/sub/page.html", "app/www/sub/img/a.png" },
        { "@/app/www/index.html", "app/www/img/a.png" },
        { "_doc/inner/b.txt", "Library/Runtime/apps/demo/doc/inner/img/a.png" },
        // No base: the app's www folder.
        { "", "app/www/img/a.png" },
        { "http://example.com/sub/page.html", nullptr },
        { "file://@/outside/page.html", nullptr },
        { "sub/page.html", nullptr },
    };
    for (auto const& test : cases) {
        auto base = expand(test.base);
        EXPECT_EQ(JTPathUtil::h5Path2SysPath("img/a.png", base, m_context), under(test.expected)) << base;
    }
    // With no base at all, page-relative names resolve against the www folder, the same as the
    // empty-base case.
    EXPECT_EQ(JTPathUtil::absolutePath("img/a.png", m_context), under("app/www/img/a.png"));
}

TEST_F(JTPathUtilTest, AnAppWithoutFoldersMapsOnlyTheRuntimeRoots)
{
    // A default context has neither a www nor a doc folder. "_documents" still maps because the
    // fixture takes that root from JTPathUtil::runtimeDocumentPath, not from the context.
    JTPathContext const none;
    EXPECT_EQ(JTPathUtil::absolutePath("_doc/a.txt", none), std::nullopt);
    EXPECT_EQ(JTPathUtil::absolutePath("_www/index.html", none), std::nullopt);
    EXPECT_EQ(JTPathUtil::absolutePath("img/a.png", none), std::nullopt);
    EXPECT_EQ(JTPathUtil::absolutePath("_documents/x.txt", none), under("Documents/x.txt"));
}

// relativePath and sysPath2H5path must agree on every case. A trailing slash below the root is
// dropped ("doc/inner/" gives "_doc/inner"), while the root folder itself answers "_doc/". Links
// leading out, ".." escapes and relative input give neither a script path nor a root.
TEST_F(JTPathUtilTest, SystemPathsAnswerTheirScriptPathAndRoot)
{
    struct Case {
        char const* sysPath;
        std::optional<std::string> expected;
        std::optional<JTScriptRoot> root;
    } const cases[] = {
        { "@/app/www/sub/page.html", "_www/sub/page.html", JTScriptRoot::www },
        { "@/Library/Runtime/apps/demo/doc/a.txt", "_doc/a.txt", JTScriptRoot::doc },
        { "@/Library/Runtime/apps/demo/doc/inner/", "_doc/inner", JTScriptRoot::doc },
        { "@/Library/Runtime/apps/demo/doc", "_doc/", JTScriptRoot::doc },
        { "@/Documents/x.txt", "_documents/x.txt", JTScriptRoot::documents },
        { "@/Library/Runtime/downloads/d.bin", "_downloads/d.bin", JTScriptRoot::downloads },
        { "@/Documents2/x.txt", std::nullopt, std::nullopt },
        { "@/Library/Runtime/apps/demo/doc/out/secret.txt", std::nullopt, std::nullopt },
        { "@/Library/Runtime/apps/demo/doc/../doc2", std::nullopt, std::nullopt },
        { "relative/a.txt", std::nullopt, std::nullopt },
    };
    for (auto const& test : cases) {
        auto sysPath = expand(test.sysPath);
        EXPECT_EQ(JTPathUtil::relativePath(sysPath, m_context), test.expected) << sysPath;
        EXPECT_EQ(JTPathUtil::sysPath2H5path(sysPath, m_context), test.expected) << sysPath;
        EXPECT_EQ(JTPathUtil::rootOf(sysPath, m_context), test.root) << sysPath;
    }
}

// The three document roots are writable, including the "_doc" folder itself and files not yet made
// such as "new/deep.txt". "_www" is never writable. The parent ".../apps/demo", the look-alike
// "Documents2", links out, dangling links and relative input are all refused.
TEST_F(JTPathUtilTest, OnlyTheDocumentRootsAreWritable)
{
    struct Case {
        char const* sysPath;
        bool writable;
    } const cases[] = {
        { "@/app/www/index.html", false },
        { "@/app/www", false },
        { "@/Library/Runtime/apps/demo/doc/a.txt", true },
        { "@/Library/Runtime/apps/demo/doc/new/deep.txt", true },
        { "@/Library/Runtime/apps/demo/doc", true },
        { "@/Documents/x.txt", true },
        { "@/Library/Runtime/downloads/d.bin", true },
        { "@/Documents2/x.txt", false },
        { "@/Library/Runtime/apps/demo/doc/out/secret.txt", false },
        { "@/Library/Runtime/apps/demo/doc/dangling", false },
        { "@/Library/Runtime/apps/demo/doc/../../demo2/x", false },
        { "@/Library/Runtime/apps/demo", false },
        { "Documents/x.txt", false },
        { "", false },
    };
    for (auto const& test : cases) {
        auto sysPath = expand(test.sysPath);
        EXPECT_EQ(JTPathUtil::allowsWritePath(sysPath, m_context), test.writable) << sysPath;
    }
}

TEST_F(JTPathUtilTest, AWwwFolderInsideTheDocumentsStaysReadOnly)
{
    // The context's www folder sits inside its doc folder, and www wins: it stays read-only and is
    // the root reported. "wwwx" only shares the prefix, so it remains a writable "_doc" path.
    JTPathContext const nested(m_doc / "www", m_doc);
    EXPECT_FALSE(JTPathUtil::allowsWritePath(m_doc / "www/index.html", nested));
    EXPECT_TRUE(JTPathUtil::allowsWritePath(m_doc / "wwwx/index.html", nested));
    EXPECT_EQ(JTPathUtil::relativePath(m_doc / "www/index.html", nested), "_www/index.html");
    EXPECT_EQ(JTPathUtil::rootOf(m_doc / "www/index.html", nested), JTScriptRoot::www);
    EXPECT_EQ(JTPathUtil::rootOf(m_doc / "wwwx/index.html", nested), JTScriptRoot::doc);
}

TEST_F(JTPathUtilTest, NewFilesAreNamedInTheFolderTheScriptGives)
{
    auto name = [](std::optional<std::filesystem::path> const& path) { return path ? path->filename().string() : "<none>"; };

    // A file path is answered as it is, given the suffix when it has no extension.
    EXPECT_EQ(JTPathUtil::absolutePath("_doc/rec.mp3", "Recorder_", "amr", m_context), m_doc / "rec.mp3");
    // "rec" has no extension, so the suffix "amr" is appended. "rec.mp3" above keeps its own
    // extension.
    EXPECT_EQ(JTPathUtil::absolutePath("_doc/rec", "Recorder_", "amr", m_context), m_doc / "rec.amr");
    EXPECT_EQ(JTPathUtil::absolutePath("_doc/a.txt", "", "", true, m_context), m_doc / "a.txt");

    // A folder, a bare root or an existing folder gets a new name with prefix and suffix.
    for (auto const* folder : { "_doc/gallery_temp/", "_doc", "_doc/inner" }) {
        // A trailing slash, a bare root or an existing folder ("_doc/inner") is taken as a folder.
        // The result is a fresh "photo_…jpg" name inside it, even though "gallery_temp" does not
        // exist yet.
        auto path = JTPathUtil::absolutePath(folder, "photo_", "jpg", m_context);
        ASSERT_TRUE(path) << folder;
        EXPECT_TRUE(name(path).starts_with("photo_") && name(path).ends_with(".jpg")) << name(path);
        // The generated name is not yet taken, and the call does not create the file.
        EXPECT_FALSE(std::filesystem::exists(*path));
    }
    EXPECT_EQ(JTPathUtil::absolutePath("_doc/gallery_temp/", "photo_", "jpg", m_context)->parent_path(), m_doc / "gallery_temp");

    // No script path: the app's "_doc", or the folder the caller suggests.
    EXPECT_EQ(JTPathUtil::absolutePath("", "compressImg_", "png", m_context)->parent_path(), m_doc);
    // With an empty script path, folder and filename come from the JTFileNaming. The odd prefix
    // and suffix strings are used as they stand.
    JTFileNaming download;
    download.folder = m_downloads;
    download.filename = "report.pdf";
    download.prefix = "dowload";
    download.suffix = "unknow";
    EXPECT_EQ(JTPathUtil::absolutePath("", download, m_context), m_downloads / "report.pdf");
    // A script folder overrides download.folder but keeps the suggested filename.
    EXPECT_EQ(JTPathUtil::absolutePath("_documents/", download, m_context), m_documents / "report.pdf");

    // A suggested name cannot leave its folder.
    download.filename = "../../escape.txt";
    // Only the last component of the suggested name is kept, so "../../escape.txt" becomes
    // "escape.txt" in the downloads folder.
    EXPECT_EQ(JTPathUtil::absolutePath("", download, m_context), m_downloads / "escape.txt");
    download.filename = "..";
    // ".." gives no usable name, so a generated name with the prefix is used instead.
    EXPECT_TRUE(name(JTPathUtil::absolutePath("", download, m_context)).starts_with("dowload"));

    // Unmappable script paths give no file.
    EXPECT_EQ(JTPathUtil::absolutePath("_doc/out/new.txt", "p", "s", m_context), std::nullopt);
    // No script path and no doc folder in the context leaves nothing to fall back on.
    EXPECT_EQ(JTPathUtil::absolutePath("", "p", "s", JTPathContext()), std::nullopt);
}

TEST_F(JTPathUtilTest, SameNamesAreKeptOnlyWhenAllowed)
{
    // The bool overload's true keeps the existing "a.txt"; false asks for a name not yet taken.
    EXPECT_EQ(JTPathUtil::absolutePath("_doc/a.txt", "compress_video_", "mp4", true, m_context), m_doc / "a.txt");
    // When the name is taken, the new name starts from the stem, "a_", and keeps ".txt". Neither
    // the given prefix nor the "mp4" suffix is used.
    auto fresh = JTPathUtil::absolutePath("_doc/a.txt", "compress_video_", "mp4", false, m_context);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->parent_path(), m_doc);
    EXPECT_TRUE(fresh->filename().string().starts_with("a_")) << *fresh;
    EXPECT_EQ(fresh->extension(), ".txt");
    EXPECT_FALSE(std::filesystem::exists(*fresh));
    // A name not yet taken is kept either way.
    EXPECT_EQ(JTPathUtil::absolutePath("_doc/b.txt", "", "", false, m_context), m_doc / "b.txt");

    JTFileNaming taken;
    taken.filename = "a.txt";
    taken.allowSameName = false;
    // allowSameName = false has the same effect through JTFileNaming on a folder path.
    EXPECT_NE(JTPathUtil::absolutePath("_doc/", taken, m_context), m_doc / "a.txt");
}

TEST_F(JTPathUtilTest, UniqueNamesAreFreeAndNeverRepeat)
{
    std::set<std::filesystem::path> seen;
    // Five calls in a row each give a free path, distinct from the earlier ones although none of
    // them is created; a repeat would fail the set insert.
    for (int i = 0; i < 5; ++i) {
        auto path = JTPathUtil::uniqueFileNameWithPrefix("a_", "wav", m_doc, false);
        ASSERT_TRUE(path);
        EXPECT_EQ(path->parent_path(), m_doc);
        EXPECT_EQ(path->extension(), ".wav");
        EXPECT_FALSE(std::filesystem::exists(*path));
        EXPECT_TRUE(seen.insert(*path).second) << *path;
    }
    // uniquePathInPath returns a name without an extension in the given folder.
    auto plain = JTPathUtil::uniquePathInPath(m_doc);
    EXPECT_EQ(plain.parent_path(), m_doc);
    EXPECT_FALSE(plain.has_extension());

    auto made = m_home / "tmp/Runtime/new";
    auto inNewFolder = JTPathUtil::uniqueFileNameWithPrefix("amr_", "wav", made, true);
    ASSERT_TRUE(inNewFolder);
    EXPECT_TRUE(std::filesystem::is_directory(made));
    // A folder that cannot be made (a file is in the way) gives no name.
    EXPECT_EQ(JTPathUtil::uniqueFileNameWithPrefix("x", "y", m_doc / "a.txt/sub", true), std::nullopt);

    // The same naming, placed in the context's doc folder; a context without one gives none.
    auto inDoc = JTPathUtil::uniqueNameInAppDocHasPrefix("compressImg_", "png", m_context);
    ASSERT_TRUE(inDoc);
    EXPECT_EQ(inDoc->parent_path(), m_doc);
    EXPECT_EQ(JTPathUtil::uniqueNameInAppDocHasPrefix("x", "y", JTPathContext()), std::nullopt);
}

// ensureDirExist creates missing parents, returns true for a folder that already exists, and
// returns false when a file ("a.txt") stands in the path.
TEST_F(JTPathUtilTest, EnsureDirExistMakesMissingParents)
{
    EXPECT_TRUE(JTPathUtil::ensureDirExist(m_doc / "zip/deep/er"));
    EXPECT_TRUE(std::filesystem::is_directory(m_doc / "zip/deep/er"));
    EXPECT_TRUE(JTPathUtil::ensureDirExist(m_doc / "zip"));
    EXPECT_FALSE(JTPathUtil::ensureDirExist(m_doc / "a.txt/sub"));
}

// These helpers work on text alone, so a plain TEST without the sandbox is enough.
TEST(JTPathUtil, TextFormsOfPathsAndUrls)
{
    struct IsFileCase {
        char const* h5Path;
        bool isFile;
    } const isFileCases[] = {
        { "_doc/a.jpg", true }, { "_doc/gallery_temp/", false }, { "_doc", false }, { "_docs", true },
        { "a", true },          { "", false },                    { "_doc/..", false }, { "_doc/.", false },
    };
    // A trailing slash, a bare root, "." or ".." and the empty string are not files. "_docs" is
    // not a root, so it counts as a file name.
    for (auto const& test : isFileCases)
        EXPECT_EQ(JTPathUtil::isFile(test.h5Path), test.isFile) << test.h5Path;

    struct TextCase {
        char const* in;
        char const* out;
    } const standardized[] = {
        { "/a/b/../c/./d/", "/a/c/d" }, { "/a//b", "/a/b" }, { "/", "/" }, { "", "" },
        { "a/../../b", "../b" },        { "/../a", "/a" },
    };
    // ".." above "/" collapses into "/", while a relative path keeps the leading ".." it cannot
    // resolve ("a/../../b" gives "../b").
    for (auto const& test : standardized)
        EXPECT_EQ(JTPathUtil::standardizingPath(test.in), test.out) << test.in;

    TextCase const upOneLevel[] = {
        { "http://h/a/b.html?x=1#y", "http://h/a/" },
        { "http://h/a/", "http://h/a/" },
        { "http://h", "http://h/" },
        { "file:///app/www/index.html", "file:///app/www/" },
        { "sub/page.html", "sub/" },
        { "page.html", "" },
    };
    // getUpOneLevelUrl drops the query, the fragment and the last component, keeping the trailing
    // slash. A bare host gains "/", and a bare name gives "".
    for (auto const& test : upOneLevel)
        EXPECT_EQ(JTPathUtil::getUpOneLevelUrl(test.in), test.out) << test.in;

    // getRetainPath inserts "@2x" or "@3x" before the extension, or at the end when there is none.
    // Scales 1 and 0 leave the path unchanged.
    EXPECT_EQ(JTPathUtil::getRetainPath("/a/b.png", 2), "/a/b@2x.png");
    EXPECT_EQ(JTPathUtil::getRetainPath("/a/b.png", 3), "/a/b@3x.png");
    EXPECT_EQ(JTPathUtil::getRetainPath("/a/b", 2), "/a/b@2x");
    EXPECT_EQ(JTPathUtil::getRetainPath("/a/b.png", 1), "/a/b.png");
    EXPECT_EQ(JTPathUtil::getRetainPath("/a/b.png", 0), "/a/b.png");
}

TEST(JTPathUtil, MimeTypesComeFromTheExtension)
{
    struct Case {
        char const* path;
        std::optional<std::string> type;
    } const cases[] = {
        { "/a/b.png", "image/png" },   { "/a/B.JPG", "image/jpeg" },  { "x.jpeg", "image/jpeg" },
        { "song.mp3", "audio/mpeg" },  { "rec.amr", "audio/amr" },     { "clip.mp4", "video/mp4" },
        { "page.html", "text/html" },  { "note.txt", "text/plain" },   { "data.json", "application/json" },
        { "a.tar.zip", "application/zip" }, { "noextension", std::nullopt }, { "odd.xyz", std::nullopt },
        { ".png", std::nullopt },
    };
    // The extension match ignores case ("B.JPG") and uses only the last extension ("a.tar.zip").
    // ".png" alone counts as a name with no extension, so it gives none, as do unknown extensions.
    for (auto const& test : cases)
        EXPECT_EQ(JTPathUtil::getMimeTypeFromPath(test.path), test.type) << test.path;
}

}
