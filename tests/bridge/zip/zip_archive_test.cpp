// compress: and decompress: through the page, read back by Python's zipfile and made by
// Info-ZIP's zip; hostile archives; the unpacking limits.

#include "tests/bridge/zip/zip_plugin_fixture.h"

#include "bridge/zip/zip_entry_path.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/pluginhost/tmb_plugin_host.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "tests/support/held_background_work.h"

#include <zip.h>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace ziptest {
namespace {

namespace fs = std::filesystem;

// One entry for makeArchive: a name stored as given, its bytes, and whether it is a Unix symbolic
// link whose bytes are its target.
struct ArchiveEntry {
    std::string name;
    std::string bytes;
    bool link { false };
};

// An archive written entry by entry as given, names unchecked; links carry their target.
void makeArchive(Path const& path, std::vector<ArchiveEntry> const& entries)
{
    int error = 0;
    // ZIP_TRUNCATE replaces any archive already at the path, so a loop can reuse one file name.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (auto const& entry : entries) {
        // A freep of 0 leaves the buffer with the caller. libzip reads it at zip_close, so the
        // entries must outlive this loop, which they do as the caller's vector.
        zip_source_t* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        // The name goes in unchanged, so hostile names such as "../x.txt" or absolute paths reach
        // the archive.
        zip_int64_t const index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << entry.name;
        // The upper 16 bits of the external attributes hold the Unix mode; S_IFLNK with 0777 makes
        // readers treat the entry as a link.
        if (entry.link)
            zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
    }
    // libzip writes the archive at zip_close, so a failure to produce it shows here.
    ASSERT_EQ(zip_close(archive), 0);
}

// A fixed-seed linear congruential generator, so the bytes are the same on every run and barely
// compress. The top byte of each state is kept because the low bits of such a generator repeat
// quickly.
std::string pseudoRandomBytes(std::size_t count)
{
    std::string bytes(count, '\0');
    std::uint32_t state = 12345;
    for (auto& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

class ZipArchiveTest : public ZipPluginFixture {
protected:
    // A folder with a file at the top, non-ASCII names, nested binary files (one small, one
    // past the size that small files are packed up to), an empty file and an empty folder.
    Path makeSourceFolder()
    {
        auto const folder = doc() / "src";
        writeFile(folder / "a.txt", "alpha");
        writeFile(folder / "ünïcødé" / "日本語.txt", "konnichiwa");
        writeFile(folder / "nested" / "deep" / "b.bin", pseudoRandomBytes(100000));
        // (1 << 20) + 4096 = 1052672 bytes.
        writeFile(folder / "nested" / "large.bin", pseudoRandomBytes((1 << 20) + 4096));
        writeFile(folder / "nested" / "nothing.txt", "");
        fs::create_directories(folder / "empty");
        return folder;
    }
};

TEST_F(ZipArchiveTest, FolderRoundTripsThroughPythonZipfile)
{
    auto const source = makeSourceFolder();
    // A successful compress answers status 1 with a null message.
    auto const packed = call("compress", { "_doc/src", "_doc/out/src.zip" });
    ASSERT_EQ(packed.status(), 1) << packed.json;
    EXPECT_TRUE(packed.message().isNull());

    auto const extracted = outside() / "python";
    // Python's zipfile is an independent reader; its extraction must give the same paths and
    // contents as the source.
    ASSERT_EQ(run(python() + " -m zipfile -e " + quoted(doc() / "out" / "src.zip") + " " + quoted(extracted)), 0);
    EXPECT_EQ(treeOf(extracted), treeOf(source));
}

// What readers see of each entry: its name as UTF-8, its Unix type and permissions, and its
// local modification time (to the two seconds the format keeps).
TEST_F(ZipArchiveTest, EntriesKeepTheirNamesPermissionsAndTimes)
{
    auto const folder = doc() / "kept";
    writeFile(folder / "private.txt", "mine");
    writeFile(folder / "ünï" / "tool.sh", "#!/bin/sh\n");
    // Three different modes, so a mode read back from the wrong entry would show.
    fs::permissions(folder / "private.txt", fs::perms(0600));
    fs::permissions(folder / "ünï" / "tool.sh", fs::perms(0755));
    fs::permissions(folder / "ünï", fs::perms(0700));
    time_t const when = 1614834367;  // an odd second
    // Times are set after all writing, because writing into ünï changes the folder's own time;
    // both access and modification times are set.
    for (auto const& path : { folder / "private.txt", folder / "ünï" / "tool.sh", folder / "ünï" }) {
        struct timespec const times[2] = { { when, 0 }, { when, 0 } };
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    ASSERT_EQ(call("compress", { "_doc/kept", "_doc/kept.zip" }).status(), 1);

    auto const archive = doc() / "kept.zip";
    // unzip -t checks every entry's CRC.
    EXPECT_EQ(run("unzip -tq " + quoted(archive) + " > /dev/null"), 0);
    auto const listing = outside() / "listing.txt";
    // For each entry the script prints its name, the UTF-8 name flag (bit 0x800, printed as 2048),
    // the Unix mode from the top 16 bits of the external attributes, and the stored date and time.
    ASSERT_EQ(run(python() + " -c 'import sys, zipfile\n"
                             "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
                             "    print(i.filename, i.flag_bits & 0x800, oct(i.external_attr >> 16), i.date_time)' "
            + quoted(archive) + " > " + quoted(listing)), 0);
    struct tm local {};
    localtime_r(&when, &local);
    // Zip times carry no zone, so the expected stamp is built from local time. Seconds round down
    // to even, so an odd second loses one.
    auto const stamp = "(" + std::to_string(local.tm_year + 1900) + ", " + std::to_string(local.tm_mon + 1) + ", "
        + std::to_string(local.tm_mday) + ", " + std::to_string(local.tm_hour) + ", " + std::to_string(local.tm_min)
        + ", " + std::to_string(local.tm_sec / 2 * 2) + ")";
    // private.txt is plain ASCII, so its flag is 0; the non-ASCII names carry 2048. 0o100600 is a
    // regular file with mode 0600, and 0o40700 is a directory with mode 0700; the folder's entry
    // precedes its file.
    EXPECT_EQ(readFile(listing),
        "private.txt 0 0o100600 " + stamp + "\n"
        "ünï/ 2048 0o40700 " + stamp + "\n"
        "ünï/tool.sh 2048 0o100755 " + stamp + "\n");

    ASSERT_EQ(call("decompress", { "_doc/kept.zip", "_doc/unkept" }).status(), 1);
    // Unpacking restores the stored time, which is the odd source second rounded down, so it is
    // exactly one second earlier.
    EXPECT_EQ(fs::last_write_time(doc() / "unkept" / "ünï" / "tool.sh"), fs::last_write_time(folder / "ünï" / "tool.sh") - std::chrono::seconds(1));
}

TEST_F(ZipArchiveTest, InfoZipArchiveUnpacksToTheSameTree)
{
    auto const source = makeSourceFolder();
    // zip runs inside the folder so names are relative, and under a UTF-8 locale so the non-ASCII
    // names are stored as UTF-8.
    ASSERT_EQ(run("cd " + quoted(source) + " && LC_ALL=C.UTF-8 zip -qr " + quoted(doc() / "peer.zip") + " ."), 0);

    auto const unpacked = call("decompress", { "_doc/peer.zip", "_doc/unpacked" });
    ASSERT_EQ(unpacked.status(), 1) << unpacked.json;
    // On success, decompress answers 0 as its message.
    EXPECT_EQ(unpacked.message(), Value(0));
    EXPECT_EQ(treeOf(doc() / "unpacked"), treeOf(source));
}

// What a page does: packs a folder, unpacks the archive elsewhere and reports.
TEST_F(ZipArchiveTest, PageZipsAFolderAndUnzipsItAgain)
{
    auto const source = makeSourceFolder();
    // decompress starts only from compress's success callback, so it always reads a finished
    // archive. Either failure logs "failed:" instead.
    auto const frame = app.openFrame(R"JS(
        function fail(e) { console.log('failed: ' + e.code + ' ' + e.message); }
        vexa.bridge.exec('zip', 'compress', ['_doc/src', '_doc/page.zip', vexa.bridge.callbackId(function () {
            vexa.bridge.exec('zip', 'decompress', ['_doc/page.zip', '_doc/page-copy', vexa.bridge.callbackId(function (code) {
                console.log('unzipped: ' + code);
            }, fail)]);
        }, fail)]);
    )JS");
    // Returns the first console line from this frame; lines from other frames are skipped.
    auto const said = [&] {
        for (auto const& line : app.recorder().consoleLines()) {
            if (line.frameID == frame->frameID())
                return line.text;
        }
        return std::string();
    };
    // The wait ends on any line, so a failure also stops it and then shows in the next check.
    ASSERT_TRUE(runUntil([&] { return !said().empty(); }));
    EXPECT_EQ(said(), "unzipped: 0");
    EXPECT_EQ(treeOf(doc() / "page-copy"), treeOf(source));
}

// Enough files that several threads write them: all arrive, and one that cannot be written
// fails the whole call.
TEST_F(ZipArchiveTest, ManyFilesUnpackToTheSameTree)
{
    auto const source = doc() / "many";
    // 1200 files spread over the twelve folders d0 to d11 by i % 12.
    for (int i = 0; i < 1200; ++i)
        writeFile(source / ("d" + std::to_string(i % 12)) / ("f" + std::to_string(i) + ".txt"), "file " + std::to_string(i));
    ASSERT_EQ(call("compress", { "_doc/many", "_doc/many.zip" }).status(), 1);

    auto const unpacked = call("decompress", { "_doc/many.zip", "_doc/many-copy" });
    ASSERT_EQ(unpacked.status(), 1) << unpacked.json;
    EXPECT_EQ(treeOf(doc() / "many-copy"), treeOf(source));

    // f1111 lands in d7, since 1111 = 12 × 92 + 7; a directory of that name keeps the file from
    // being written.
    fs::create_directories(doc() / "blocked" / "d7" / "f1111.txt");
    // One file that cannot be written fails the whole call with 4, and the directory in its way is
    // left as it was.
    EXPECT_EQ(errorCode(call("decompress", { "_doc/many.zip", "_doc/blocked" })), 4);
    EXPECT_TRUE(fs::is_directory(doc() / "blocked" / "d7" / "f1111.txt"));
}

TEST_F(ZipArchiveTest, AnArchiveInsideThePackedFolderHoldsOnlyWhatWasThere)
{
    writeFile(doc() / "self" / "a.txt", "alpha");
    writeFile(doc() / "self" / "sub" / "b.txt", "beta");
    // The tree is taken before compress, so it never holds self.zip; the archive must not pack
    // itself, not even partly.
    auto const before = treeOf(doc() / "self");
    ASSERT_EQ(call("compress", { "_doc/self", "_doc/self/self.zip" }).status(), 1);

    auto const extracted = outside() / "self";
    ASSERT_EQ(run(python() + " -m zipfile -e " + quoted(doc() / "self" / "self.zip") + " " + quoted(extracted)), 0);
    EXPECT_EQ(treeOf(extracted), before);
}

TEST_F(ZipArchiveTest, SingleFileIsPackedUnderItsOwnName)
{
    writeFile(doc() / "docs" / "one.txt", "just one");
    // A file source gives one entry named by its base name, not by its path under _doc.
    ASSERT_EQ(call("compress", { "_doc/docs/one.txt", "_doc/one.zip" }).status(), 1);

    auto const extracted = outside() / "one";
    ASSERT_EQ(run(python() + " -m zipfile -e " + quoted(doc() / "one.zip") + " " + quoted(extracted)), 0);
    EXPECT_EQ(treeOf(extracted), (std::map<std::string, std::string> { { "one.txt", "just one" } }));
}

TEST_F(ZipArchiveTest, EmptyFolderGivesAnEmptyArchive)
{
    fs::create_directories(doc() / "nothing");
    ASSERT_EQ(call("compress", { "_doc/nothing", "_doc/nothing.zip" }).status(), 1);
    // zipfile -t opens and tests the archive, so an archive with no entries must still be well
    // formed.
    EXPECT_EQ(run(python() + " -m zipfile -t " + quoted(doc() / "nothing.zip") + " > /dev/null"), 0);
    ASSERT_EQ(call("decompress", { "_doc/nothing.zip", "_doc/still-nothing" }).status(), 1);
    // Unpacking it creates the target folder and puts nothing in it.
    EXPECT_TRUE(fs::is_empty(doc() / "still-nothing"));
}

TEST_F(ZipArchiveTest, LinksInsideThePackedFolderAreLeftOut)
{
    writeFile(outside() / "secret.txt", "not for scripts");
    writeFile(doc() / "linked" / "real.txt", "real");
    // One link to a file and one to a folder, both pointing outside the document root; neither may
    // be followed or stored.
    fs::create_symlink(outside() / "secret.txt", doc() / "linked" / "leak.txt");
    fs::create_directory_symlink(outside(), doc() / "linked" / "leak-folder");
    ASSERT_EQ(call("compress", { "_doc/linked", "_doc/linked.zip" }).status(), 1);

    auto const extracted = outside() / "linked";
    ASSERT_EQ(run(python() + " -m zipfile -e " + quoted(doc() / "linked.zip") + " " + quoted(extracted)), 0);
    EXPECT_EQ(treeOf(extracted), (std::map<std::string, std::string> { { "real.txt", "real" } }));
}

// Packing runs off the main thread, in the order of the calls: a second call for the same
// archive, made before the first answered, finds the first one's archive.
TEST_F(ZipArchiveTest, CallsForOneArchiveKeepTheirOrder)
{
    writeFile(doc() / "first.txt", "one");
    writeFile(doc() / "second.txt", "two");
    // exec with the callback id "early" queues the first compress without waiting for its answer,
    // so the next call is made while that one may still run.
    ASSERT_TRUE(app.exec(*app.mainFrame(), "zip", "compress", Value::array({ "_doc/first.txt", "_doc/both.zip", "early" })));
    auto const second = call("compress", { "_doc/second.txt", "_doc/both.zip" });

    // The second call finds the both.zip that the first one made and is refused with 1, the code
    // CompressRefusals gets for an existing archive.
    EXPECT_EQ(errorCode(second), 1) << second.json;
    // The first call's answer is looked up by frame and callback id; exactly one must have
    // arrived.
    auto const first = app.recorder().resultsFor(app.mainFrame()->frameID(), "early");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first.front().status(), 1) << first.front().json;
    // Entry names are stored as they are.
    auto const archive = readFile(doc() / "both.zip");
    // The raw bytes show that the first file is in the archive and the second never got in.
    EXPECT_NE(archive.find("first.txt"), std::string::npos);
    EXPECT_EQ(archive.find("second.txt"), std::string::npos);
}

TEST_F(ZipArchiveTest, CompressRefusals)
{
    writeFile(doc() / "here.txt", "x");
    writeFile(doc() / "exists.zip", "old");
    struct Case {
        char const* source;
        char const* zip;
        std::int64_t code;
    } const cases[] = {
        { "_doc/missing", "_doc/m.zip", -4 },
        { "_doc/here.txt", "", -1 },
        { "_doc/here.txt", "_www/x.zip", 5 },
        { "_doc/here.txt", "_doc/exists.zip", 1 },
    };
    // A missing source gives -1 only when the archive path is empty; otherwise the codes are -4
    // for a missing source, 5 for an archive under _www and 1 for an existing archive. The checks
    // after the loop show that none of these writes anything.
    for (auto const& c : cases) {
        auto const result = call("compress", { c.source, c.zip });
        EXPECT_EQ(errorCode(result), c.code) << c.source << " -> " << c.zip << ": " << result.json;
    }
    EXPECT_EQ(readFile(doc() / "exists.zip"), "old");
    EXPECT_FALSE(fs::exists(www() / "x.zip"));
}

TEST_F(ZipArchiveTest, DecompressReplacesExistingFiles)
{
    makeArchive(doc() / "new.zip", { { "a.txt", "new" } });
    writeFile(doc() / "target" / "a.txt", "old");
    ASSERT_EQ(call("decompress", { "_doc/new.zip", "_doc/target" }).status(), 1);
    // The existing file is overwritten rather than kept or failed on.
    EXPECT_EQ(readFile(doc() / "target" / "a.txt"), "new");
}

TEST_F(ZipArchiveTest, DecompressFailures)
{
    writeFile(doc() / "garbage.zip", "this is no archive");
    makeArchive(doc() / "fine.zip", { { "a.txt", "a" } });
    struct Case {
        char const* zip;
        char const* target;
        std::int64_t code;
    } const cases[] = {
        { "_doc/fine.zip", "_www/t", 5 },
        { "_doc/missing.zip", "_doc/t", 4 },
        { "_doc/garbage.zip", "_doc/t", 4 },
    };
    for (auto const& c : cases) {
        auto const result = call("decompress", { c.zip, c.target });
        // A missing or garbage archive answers 4 here, while compress answers -4 for a missing
        // source.
        EXPECT_EQ(errorCode(result), c.code) << c.zip << " -> " << c.target << ": " << result.json;
    }
    EXPECT_FALSE(fs::exists(www() / "t"));
}

TEST_F(ZipArchiveTest, ADamagedEntryLeavesNoFile)
{
    // The second entry holds 2000 repeated bytes and then 2000 pseudo-random ones, so its
    // compressed data reaches well past 40 bytes.
    makeArchive(doc() / "damaged.zip", { { "ok.txt", "fine" }, { "bad.txt", std::string(2000, 'b') + pseudoRandomBytes(2000) } });
    auto bytes = readFile(doc() / "damaged.zip");
    // The first "bad.txt" in the file is the name in its local header, so the entry's data follows
    // the 7-byte name.
    auto const data = bytes.find("bad.txt") + 7;
    // A failed find gives npos, and npos + 7 wraps to the same value this compares against.
    ASSERT_NE(data, std::string::npos + 7);
    // XOR with 0x55 changes one byte inside the entry's data, so reading that entry fails its
    // check.
    bytes[data + 40] = static_cast<char>(bytes[data + 40] ^ 0x55);
    writeFile(doc() / "damaged.zip", bytes);

    EXPECT_EQ(errorCode(call("decompress", { "_doc/damaged.zip", "_doc/damaged" })), 4);
    // Entries before the damaged one stay written; the damaged one leaves no partial file.
    EXPECT_EQ(readFile(doc() / "damaged" / "ok.txt"), "fine");
    EXPECT_FALSE(fs::exists(doc() / "damaged" / "bad.txt"));
}

TEST_F(ZipArchiveTest, HostileArchivesWriteNothing)
{
    auto const outsideFile = outside() / "abs.txt";
    struct Case {
        char const* what;
        std::vector<ArchiveEntry> entries;
    } const cases[] = {
        { "parent entry", { { "ok.txt", "fine" }, { "../x.txt", "escaped" } } },
        { "parent inside a path", { { "a/../../x.txt", "escaped" } } },
        { "backslash parent", { { "..\\x.txt", "escaped" } } },
        { "absolute entry", { { outsideFile.string(), "escaped" } } },
        { "link entry", { { "link", outside().string(), true }, { "link/x.txt", "escaped" } } },
    };
    // Every case must answer 4 and leave nothing inside or outside the box, not even the target
    // folder. The fine ok.txt in the first case is not written either, so names are judged for the
    // whole archive before any writing. In the link case, a link pointing outside is followed by
    // an entry that would write through it.
    for (auto const& c : cases) {
        makeArchive(doc() / "hostile.zip", c.entries);
        auto const result = call("decompress", { "_doc/hostile.zip", "_doc/box/target" });
        EXPECT_EQ(errorCode(result), 4) << c.what << ": " << result.json;
        EXPECT_FALSE(fs::exists(doc() / "box" / "x.txt")) << c.what;
        EXPECT_FALSE(fs::exists(outsideFile)) << c.what;
        EXPECT_FALSE(fs::exists(outside() / "x.txt")) << c.what;
        EXPECT_FALSE(fs::exists(doc() / "box" / "target")) << c.what << ": refused before writing";
    }
}

TEST_F(ZipArchiveTest, LinkAlreadyInTheTargetIsNotWrittenThrough)
{
    fs::create_directories(doc() / "target");
    // The link is there before unpacking, so the harmless-looking dir/x.txt would land outside
    // through it.
    fs::create_directory_symlink(outside(), doc() / "target" / "dir");
    makeArchive(doc() / "through.zip", { { "dir/x.txt", "escaped" } });
    EXPECT_EQ(errorCode(call("decompress", { "_doc/through.zip", "_doc/target" })), 4);
    EXPECT_FALSE(fs::exists(outside() / "x.txt"));
}

TEST(ZipEntryPath, KeepsEveryEntryInsideTheTarget)
{
    struct Case {
        char const* name;
        std::optional<char const*> inside;
    } const cases[] = {
        { "a/b.txt", "a/b.txt" },
        { "./a//b/", "a/b" },
        { "a\\b.txt", "a/b.txt" },
        { "a..b/c..", "a..b/c.." },
        { "./", "" },
        { "../x", std::nullopt },
        { "a/../../x", std::nullopt },
        { "a/..", std::nullopt },
        { "/etc/x", std::nullopt },
        { "\\x", std::nullopt },
        { "C:/x", std::nullopt },
        { "", std::nullopt },
    };
    for (auto const& c : cases) {
        // Backslashes count as separators. Dot parts, empty parts and a trailing slash drop out,
        // so "./a//b/" gives "a/b" and "./" gives an accepted empty path. Any ".." part is
        // refused, even in "a/..", which would end at the target itself; ".." inside a name such
        // as "a..b" is kept. Absolute names, a leading backslash, a drive letter and the empty
        // name are refused.
        auto const path = TGZEntryPathInTarget(c.name);
        ASSERT_EQ(path.has_value(), c.inside.has_value()) << c.name;
        if (path) {
            EXPECT_EQ(path->generic_string(), *c.inside) << c.name;
        }
    }
}

class ZipLimitsTest : public ZipPluginFixture {
protected:
    // These settings cap an archive at 3 entries and 1000 unpacked bytes.
    ZipLimitsTest() : ZipPluginFixture(Value::dictionary({ { "zipMaxEntries", 3 }, { "zipMaxUnpackedBytes", 1000 } })) { }
};

TEST_F(ZipLimitsTest, ArchivesBeyondTheLimitsAreRefusedWhole)
{
    // Three 300-byte entries make 900 bytes in 3 entries and pass. Four empty entries exceed the
    // count. Two 600-byte entries make 1200 bytes and exceed the bytes while staying within the
    // count.
    std::string const small(300, 's');
    std::string const large(600, 'l');
    struct Case {
        char const* what;
        std::vector<ArchiveEntry> entries;
        std::int64_t code;
    } const cases[] = {
        { "at both limits", { { "1", small }, { "2", small }, { "3", small } }, 0 },
        { "one entry too many", { { "1", "" }, { "2", "" }, { "3", "" }, { "4", "" } }, 4 },
        { "too many bytes", { { "1", large }, { "2", large } }, 4 },
    };
    for (auto const& c : cases) {
        // The target is cleared each time, because a refused archive must leave no target folder
        // at all.
        fs::remove_all(doc() / "limited");
        makeArchive(doc() / "limited.zip", c.entries);
        auto const result = call("decompress", { "_doc/limited.zip", "_doc/limited" });
        EXPECT_EQ(errorCode(result), c.code) << c.what << ": " << result.json;
        EXPECT_EQ(fs::exists(doc() / "limited"), c.code == 0) << c.what;
    }
}

// A bomb that declares 10 bytes and inflates to 5000 is stopped by what it writes.
TEST_F(ZipLimitsTest, SizesAreHeldToWhatTheArchiveDeclares)
{
    // 5000 equal bytes compress to a small entry whose declared size is then lowered.
    makeArchive(doc() / "bomb.zip", { { "bomb.txt", std::string(5000, 'a') } });
    auto bytes = readFile(doc() / "bomb.zip");
    // Writes 10 as a four-byte little-endian number over the field at sizeField.
    auto const declareTen = [&](std::size_t sizeField) {
        ASSERT_LE(sizeField + 4, bytes.size());
        bytes.replace(sizeField, 4, std::string("\x0a\0\0\0", 4));
    };
    declareTen(22);  // the local header's uncompressed size
    // Both copies change so that header and directory agree, and only the inflated data shows the
    // true size.
    declareTen(bytes.find(std::string("PK\x01\x02", 4)) + 24);  // the central directory's
    writeFile(doc() / "bomb.zip", bytes);

    EXPECT_EQ(errorCode(call("decompress", { "_doc/bomb.zip", "_doc/bomb" })), 4);
    auto const written = doc() / "bomb" / "bomb.txt";
    // A declared 10 bytes passes the 1000-byte limit, so the stop must come from counting what is
    // written: the file is either gone or holds at most the declared 10 bytes.
    EXPECT_TRUE(!fs::exists(written) || fs::file_size(written) <= 10u);
}

}
}

namespace ziptest {
namespace {

TEST_F(ZipArchiveTest, APluginReleasedWhileItsUnpackingIsQueuedIsFreedAndUnpacksNothing)
{
    makeArchive(doc() / "queued.zip", { { "a.txt", "alpha" } });
    auto frame = app.openFrame("");
    // Queued background work does not start until letRun, so the unpacking stays queued while the
    // frame closes.
    testsupport::HeldBackgroundWork held;
    ASSERT_TRUE(app.exec(*frame, "zip", "decompress", Value::array({ "_doc/queued.zip", "_doc/queued", "cb" })));
    // Only a weak reference to the frame's zip plugin, so the test itself does not keep it alive.
    Weak<NSObject> plugin(frame->pluginHost().existingPlugin("zip"));
    ASSERT_FALSE(plugin.expired());

    app.app()->appWindow()->closeFrame(frame, { "none", 0 });
    // Dropping the test's frame pointer and running until idle lets the closed frame and its
    // plugins be released.
    frame = nullptr;
    app.runUntilIdle();
    EXPECT_TRUE(plugin.expired()) << "the queued work does not keep the plugin";

    // The held work now runs; with its plugin gone, it must unpack nothing.
    held.letRun();
    app.runUntilIdle();
    EXPECT_FALSE(fs::exists(doc() / "queued")) << "work for a plugin that is gone does not run";
}

}
}
