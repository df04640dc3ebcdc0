// The roots, resolving script URLs, looking entries up and describing them.

#include "tests/bridge/file/file_plugin_fixture.h"

#include "platform/foundation/system_log.h"

namespace filetest {
namespace {

class FileSystemTest : public FilePluginFixture { };

// Types 1 to 4 pick the four roots in order; each answer is checked for its name and for a root
// entry that is a directory.
TEST_F(FileSystemTest, RequestFileSystemAnswersEachRootAndRefusesOtherTypes)
{
    // Pairs the type sent with the file-system name and root path expected back.
    struct Case {
        Value type;
        std::string name;
        Path root;
    };
    // The string "2" answers PRIVATE_WWW and not PRIVATE_DOCUMENTS, so text is not read as a
    // number; a null value falls to the same root.
    std::vector<Case> const cases {
        { 1, "PRIVATE_WWW", www() },
        { 2, "PRIVATE_DOCUMENTS", doc() },
        { 3, "PUBLIC_DOCUMENTS", documents() },
        { 4, "PUBLIC_DOWNLOADS", downloads() },
        // Not a number: the first root.
        { "2", "PRIVATE_WWW", www() },
        { Value(), "PRIVATE_WWW", www() },
    };
    for (auto const& c : cases) {
        // call sends the action with a one-element arguments array and gives back the single
        // result; status 1 marks success.
        auto result = call("requestFileSystem", Value::array({ c.type }));
        ASSERT_EQ(result.status(), 1) << c.name;
        EXPECT_EQ(result.message()["name"].asString(), c.name);
        auto const& root = result.message()["root"];
        // A root's fullPath takes the directory form built by dirPath, while the file entries in
        // later tests use the plain path string.
        EXPECT_EQ(root["fullPath"].asString(), dirPath(c.root));
        EXPECT_TRUE(root["isDirectory"].asBool());
        EXPECT_FALSE(root["isFile"].asBool());
        EXPECT_EQ(root["name"].asString(), c.root.filename().string());
        // A root's remoteURL always ends in a slash, whichever root was asked for.
        EXPECT_EQ(root["remoteURL"].asString().back(), '/');
    }
    // Numbers outside 1 to 4, zero and negatives included, are refused with a syntax error, unlike
    // the non-number values above, which fall back to the first root.
    for (Value type : { Value(5), Value(0), Value(-1) }) {
        auto result = call("requestFileSystem", Value::array({ type }));
        EXPECT_EQ(errorCode(result), TGFileErrorSyntax);
        EXPECT_EQ(result.message()["message"].asString(), "Grammatical errors");
    }
}

TEST_F(FileSystemTest, ResolveLocalFileSystemURLMapsEachFormInsideTheRoots)
{
    // Sets up a nested file in the doc root, a file in documents, one outside every root, and a
    // folder whose path is the documents root's path with "2" appended.
    writeFile(doc() / "notes" / "a.txt", "a");
    writeFile(documents() / "b.txt", "b");
    writeFile(outside() / "c.txt", "c");
    std::filesystem::create_directories(documents().string() + "2");
    writeFile(documents().string() + "2/d.txt", "d");

    struct Case {
        std::string url;
        std::int64_t code;
        std::string fullPath;
        int type;
    };
    std::vector<Case> const cases {
        { "_doc/notes/a.txt", kNoError, (doc() / "notes" / "a.txt").string(), 2 },
        { "_doc/notes", kNoError, dirPath(doc() / "notes"), 2 },
        { "file://" + (documents() / "b.txt").string(), kNoError, (documents() / "b.txt").string(), 3 },
        { (documents() / "b.txt").string(), kNoError, (documents() / "b.txt").string(), 3 },
        { "", TGFileErrorEncoding, "", 0 },
        { "_doc/../../../../Outside/c.txt", TGFileErrorEncoding, "", 0 },
        { (outside() / "c.txt").string(), TGFileErrorNotReadable, "", 0 },
        // A sibling whose name begins like the root is no part of it.
        { documents().string() + "2/d.txt", TGFileErrorNotReadable, "", 0 },
        { (documents() / ".." / "Outside" / "c.txt").string(), TGFileErrorNotReadable, "", 0 },
        { (documents() / "missing.txt").string(), TGFileErrorNotFound, "", 0 },
        { "_doc/missing.txt", TGFileErrorNotFound, "", 0 },
    };
    for (auto const& c : cases) {
        // send gives back every result recorded for the call, so a size of 1 proves exactly one
        // answer was sent.
        auto results = send("resolveLocalFileSystemURL", Value::array({ c.url }));
        ASSERT_EQ(results.size(), 1u) << c.url;
        EXPECT_EQ(errorCode(results[0]), c.code) << c.url;
        if (c.code != kNoError)
            continue;
        auto const& entry = results[0].message();
        EXPECT_EQ(entry["fullPath"].asString(), c.fullPath) << c.url;
        EXPECT_EQ(entry["type"].asInt(), c.type);
        // fsName and fsRoot describe the root that holds the entry, not the entry itself.
        EXPECT_EQ(entry["fsName"].asString(), c.type == 2 ? "PRIVATE_DOCUMENTS" : "PUBLIC_DOCUMENTS");
        EXPECT_EQ(entry["fsRoot"]["fullPath"].asString(), dirPath(c.type == 2 ? doc() : documents()));
    }
    // A number in place of the URL answers not found, while the empty string above answers an
    // encoding error.
    EXPECT_EQ(errorCode(call("resolveLocalFileSystemURL", Value::array({ 7 }))), TGFileErrorNotFound);
}

TEST_F(FileSystemTest, GetFileAndGetDirectoryFollowTheirOptions)
{
    writeFile(doc() / "file.txt", "x");
    std::filesystem::create_directories(doc() / "folder");
    // The first argument is the directory that names are resolved against; here it is the doc root
    // in plain string form.
    auto const folder = doc().string();
    auto const create = Value::dictionary({ { "create", true } });
    auto const exclusive = Value::dictionary({ { "create", true }, { "exclusive", true } });

    struct Case {
        std::string action;
        std::string name;
        Value options;
        std::int64_t code;
        std::string fullPath;
    };
    // An absolute name inside the root works like a relative one. Asking for the wrong kind gives
    // a type mismatch unless create is set. Create with exclusive on an existing entry gives path
    // exists. A name that climbs out of the roots is not readable, whether or not create is set.
    std::vector<Case> const cases {
        { "getDirectory", "folder", Value(), kNoError, dirPath(doc() / "folder") },
        { "getFile", "file.txt", Value(), kNoError, (doc() / "file.txt").string() },
        { "getFile", (doc() / "file.txt").string(), Value(), kNoError, (doc() / "file.txt").string() },
        { "getFile", "folder", Value(), TGFileErrorTypeMismatch, "" },
        { "getDirectory", "file.txt", Value(), TGFileErrorTypeMismatch, "" },
        // Asked to create, an entry of the other kind is answered as the kind asked for.
        { "getFile", "folder", create, kNoError, (doc() / "folder").string() },
        { "getFile", "file.txt", exclusive, TGFileErrorPathExists, "" },
        { "getDirectory", "folder", exclusive, TGFileErrorPathExists, "" },
        { "getFile", "missing.txt", Value(), TGFileErrorNotFound, "" },
        // Options that are not numbers count as false.
        { "getFile", "missing.txt", Value::dictionary({ { "create", "yes" } }), TGFileErrorNotFound, "" },
        { "getFile", "../../../../../Outside/x.txt", create, TGFileErrorNotReadable, "" },
        { "getFile", "../../../../../Outside/x.txt", Value(), TGFileErrorNotReadable, "" },
    };
    for (auto const& c : cases) {
        // The arguments are directory, name and options; a null options value leaves create and
        // exclusive false.
        auto result = call(c.action, Value::array({ folder, c.name, c.options }));
        EXPECT_EQ(errorCode(result), c.code) << c.action << " " << c.name;
        if (c.code == kNoError) {
            EXPECT_EQ(result.message()["fullPath"].asString(), c.fullPath);
            // isDirectory follows the action asked for, not what is on disk, as the
            // getFile-with-create case on "folder" shows.
            EXPECT_EQ(result.message()["isDirectory"].asBool(), c.action == "getDirectory");
        }
    }
    // Confirms the escaping create case made no file outside the roots.
    EXPECT_FALSE(std::filesystem::exists(outside() / "x.txt"));
}

TEST_F(FileSystemTest, CreatingMakesTheMissingFoldersAndAnEmptyFile)
{
    auto const create = Value::dictionary({ { "create", true } });
    // With create, the missing folders a and b under the doc root are made along with the file.
    auto file = call("getFile", Value::array({ doc().string(), "a/b/new.txt", create }));
    ASSERT_EQ(file.status(), 1);
    // remoteURL is the script form relative to its root, not the absolute path.
    EXPECT_EQ(file.message()["remoteURL"].asString(), "_doc/a/b/new.txt");
    EXPECT_EQ(file.message()["name"].asString(), "new.txt");
    EXPECT_TRUE(std::filesystem::is_regular_file(doc() / "a" / "b" / "new.txt"));
    EXPECT_EQ(std::filesystem::file_size(doc() / "a" / "b" / "new.txt"), 0u);

    // getDirectory with create under the documents root makes both x and y.
    auto folder = call("getDirectory", Value::array({ documents().string(), "x/y", create }));
    ASSERT_EQ(folder.status(), 1);
    EXPECT_TRUE(std::filesystem::is_directory(documents() / "x" / "y"));

    // Nothing can be made under the www root, nor in place of a root.
    EXPECT_EQ(errorCode(call("getFile", Value::array({ www().string(), "new.txt", create }))), TGFileErrorNoModification);
    // The refused call must also leave nothing behind in the www root.
    EXPECT_FALSE(std::filesystem::exists(www() / "new.txt"));
}

TEST_F(FileSystemTest, AFailedCreationAnswersCancelAndIsLogged)
{
    // A regular file named blocker stands where the folder blocker would have to be, so making
    // blocker/inner cannot succeed.
    writeFile(doc() / "blocker", "a file where a folder should go");
    // Clears the log so the check below sees only lines written during this call.
    foundation::SystemLog::clear();
    auto result = call("getDirectory", Value::array({ doc().string(), "blocker/inner", Value::dictionary({ { "create", true } }) }));
    // The failed creation answers Cancel, not a path error or not found.
    EXPECT_EQ(errorCode(result), TGFileErrorCancel);
    EXPECT_EQ(result.message()["message"].asString(), "Cancel");
    bool logged = false;
    // Any line with the prefix counts; other lines and their order don't matter.
    for (auto const& line : foundation::SystemLog::lines())
        logged = logged || line.text.starts_with("error creating directory: ");
    EXPECT_TRUE(logged);
}

TEST_F(FileSystemTest, GetParentAnswersTheTextBeforeTheLastSlash)
{
    std::filesystem::create_directories(doc() / "a" / "b");
    struct Case {
        std::string path;
        std::int64_t code;
        std::string fullPath;
    };
    // The parent is the text before the last slash. For "…/a/b" that is "…/a", but a directory
    // form "…/a/b/" cuts to "…/a/b", the same directory. The plain form of a root cuts to a folder
    // outside the roots, so it is not readable. "no-slash" has no slash to cut at, and "missing/x"
    // has a parent that does not exist; both answer not found.
    std::vector<Case> const cases {
        { (doc() / "a" / "b").string(), kNoError, dirPath(doc() / "a") },
        // A directory's fullPath names that same directory.
        { dirPath(doc() / "a" / "b"), kNoError, dirPath(doc() / "a" / "b") },
        { dirPath(doc()), kNoError, dirPath(doc()) },
        { doc().string(), TGFileErrorNotReadable, "" },
        { documents().string(), TGFileErrorNotReadable, "" },
        { (doc() / "missing" / "x").string(), TGFileErrorNotFound, "" },
        { "no-slash", TGFileErrorNotFound, "" },
        { (outside() / "x").string(), TGFileErrorNotReadable, "" },
    };
    for (auto const& c : cases) {
        auto result = call("getParent", Value::array({ c.path }));
        EXPECT_EQ(errorCode(result), c.code) << c.path;
        if (c.code == kNoError) {
            EXPECT_EQ(result.message()["fullPath"].asString(), c.fullPath) << c.path;
        }
    }
}

TEST_F(FileSystemTest, ReadEntriesListsEachItemWithItsKind)
{
    writeFile(doc() / "list" / "b.txt", "b");
    std::filesystem::create_directories(doc() / "list" / "a");
    // readEntries is given the directory in its dirPath form.
    auto result = call("readEntries", Value::array({ dirPath(doc() / "list") }));
    ASSERT_EQ(result.status(), 1);
    auto const& entries = result.message();
    // Only the two direct children are listed; the directory a is expected first and b.txt second.
    ASSERT_EQ(entries.size(), 2u);
    // A directory entry's fullPath uses the dirPath form, while a file's uses the plain path.
    EXPECT_EQ(entries[0]["fullPath"].asString(), dirPath(doc() / "list" / "a"));
    EXPECT_TRUE(entries[0]["isDirectory"].asBool());
    EXPECT_EQ(entries[1]["fullPath"].asString(), (doc() / "list" / "b.txt").string());
    EXPECT_TRUE(entries[1]["isFile"].asBool());
    EXPECT_EQ(entries[1]["remoteURL"].asString(), "_doc/list/b.txt");

    EXPECT_EQ(errorCode(call("readEntries", Value::array({ (doc() / "missing").string() }))), TGFileErrorNotFound);
    EXPECT_EQ(errorCode(call("readEntries", Value::array({ outside().string() }))), TGFileErrorNotReadable);
}

TEST_F(FileSystemTest, MetadataCountsAndDescribesEntries)
{
    // Builds m/one.txt (5 bytes), m/sub/two.txt (3 bytes) and an empty folder m/sub/empty.
    writeFile(doc() / "m" / "one.txt", "12345");
    writeFile(doc() / "m" / "sub" / "two.txt", "123");
    std::filesystem::create_directories(doc() / "m" / "sub" / "empty");

    // With false, only direct children count: size 5 from one.txt, one file, and one directory
    // (sub).
    auto shallow = call("getMetadata", Value::array({ (doc() / "m").string(), false }));
    ASSERT_EQ(shallow.status(), 1);
    EXPECT_EQ(shallow.message()["size"].asInt(), 5);
    EXPECT_EQ(shallow.message()["fileCount"].asInt(), 1);
    EXPECT_EQ(shallow.message()["directoryCount"].asInt(), 1);
    EXPECT_TRUE(shallow.message()["lastModifiedDate"].isDouble());

    // With true, the walk goes down the tree: size 5 + 3 = 8, two files, and two directories (sub
    // and sub/empty).
    auto deep = call("getMetadata", Value::array({ (doc() / "m").string(), true }));
    EXPECT_EQ(deep.message()["size"].asInt(), 8);
    EXPECT_EQ(deep.message()["fileCount"].asInt(), 2);
    EXPECT_EQ(deep.message()["directoryCount"].asInt(), 2);

    // Without the recursion flag the call still answers, here with not found for a missing path.
    EXPECT_EQ(errorCode(call("getMetadata", Value::array({ (doc() / "gone").string() }))), TGFileErrorNotFound);
    EXPECT_EQ(errorCode(call("getMetadata", Value::array({ outside().string() }))), TGFileErrorNotReadable);

    // getFileMetadata describes a single file, adding its name, full path and a MIME type.
    auto file = call("getFileMetadata", Value::array({ (doc() / "m" / "one.txt").string() }));
    ASSERT_EQ(file.status(), 1);
    EXPECT_EQ(file.message()["size"].asInt(), 5);
    EXPECT_EQ(file.message()["fullPath"].asString(), (doc() / "m" / "one.txt").string());
    EXPECT_EQ(file.message()["type"].asString(), "text/plain");
    EXPECT_EQ(file.message()["name"].asString(), "one.txt");
    auto modified = std::filesystem::last_write_time(doc() / "m" / "one.txt");
    // Turns the file-clock write time into seconds since the system epoch; times 1000 gives the
    // milliseconds the plugin reports, within 1 ms.
    auto seconds = std::chrono::duration<double>(
        std::chrono::file_clock::to_sys(modified).time_since_epoch()).count();
    EXPECT_NEAR(file.message()["lastModifiedDate"].asDouble(), seconds * 1000, 1);

    // A directory answers not found here, the same as a missing file.
    EXPECT_EQ(errorCode(call("getFileMetadata", Value::array({ (doc() / "m").string() }))), TGFileErrorNotFound);
    EXPECT_EQ(errorCode(call("getFileMetadata", Value::array({ (doc() / "m" / "none").string() }))), TGFileErrorNotFound);
    // Without a path there is no answer at all.
    EXPECT_TRUE(send("getFileMetadata", Value::Array {}).empty());
}

TEST_F(FileSystemTest, ConversionsMapScriptPathsBothWays)
{
    // execSync returns an optional that holds a value pointer; both levels are checked before each
    // dereference below.
    auto& frame = *app.mainFrame();
    // "_doc/x/y.txt" maps to its absolute path even though nothing exists there.
    auto toSystem = app.execSync(frame, "file", "convertLocalFileSystemURL", Value::array({ "_doc/x/y.txt" }));
    ASSERT_TRUE(toSystem && *toSystem);
    EXPECT_EQ((*toSystem)->asString(), (doc() / "x" / "y.txt").string());
    // A script path that climbs out of the roots converts to null rather than to an error result.
    auto escaping = app.execSync(frame, "file", "convertLocalFileSystemURL", Value::array({ "_doc/../../x" }));
    ASSERT_TRUE(escaping && *escaping);
    EXPECT_TRUE((*escaping)->isNull());

    // The reverse direction turns an absolute path inside documents into its "_documents/" script
    // form.
    auto toScript = app.execSync(frame, "file", "convertAbsoluteFileSystem", Value::array({ (documents() / "z").string() }));
    ASSERT_TRUE(toScript && *toScript);
    EXPECT_EQ((*toScript)->asString(), "_documents/z");
    auto foreign = app.execSync(frame, "file", "convertAbsoluteFileSystem", Value::array({ outside().string() }));
    ASSERT_TRUE(foreign && *foreign);
    EXPECT_TRUE((*foreign)->isNull());

    // With no arguments array at all, the conversion gives an empty string, not null.
    auto bare = app.execSync(frame, "file", "convertLocalFileSystemURL", Value());
    ASSERT_TRUE(bare && *bare);
    EXPECT_EQ((*bare)->asString(), "");
}

TEST_F(FileSystemTest, ActionsWithoutAnArgumentsArrayAnswerNothing)
{
    // Each action is sent with a null value in place of its arguments array.
    for (auto action : { "requestFileSystem", "getFile", "readAsText", "write", "copyTo", "remove" }) {
        auto sent = app.exec(*app.mainFrame(), "file", action, Value());
        // exec still reports the message as sent even though no answer follows.
        EXPECT_TRUE(sent) << action;
    }
    // No result was recorded for any of the six actions.
    EXPECT_TRUE(app.recorder().results().empty());
}

}
}
