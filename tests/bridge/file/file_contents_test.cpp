// Reading, writing and truncating file contents.

#include "tests/bridge/file/file_plugin_fixture.h"

#include <csignal>
#include <sys/resource.h>

namespace filetest {
namespace {

class FileContentsTest : public FilePluginFixture {
protected:
    // SetUp rewrites this ten-byte file, "0123456789", before each test.
    std::string const text = (doc() / "text.txt").string();
    void SetUp() override { writeFile(text, "0123456789"); }
};

TEST_F(FileContentsTest, ReadAsTextReadsTheRangeAsked)
{
    writeFile(doc() / "empty.txt", "");
    // The lone byte 0xE9 is not valid UTF-8, so reading the file as text answers
    // TGFileErrorEncoding.
    writeFile(doc() / "latin1.txt", "caf\xe9");
    struct Case {
        Value parameters;
        std::int64_t code;
        std::string text;
    };
    // The second element is the encoding and may be null. Start and end are inclusive indexes, so
    // 2 to 4 gives "234". An end past the file stops at its end (8 to 100 gives "89"), and a start
    // past the end or after the end gives "".
    std::vector<Case> const cases {
        { Value::array({ text }), kNoError, "0123456789" },
        { Value::array({ text, "utf-8", 2, 4 }), kNoError, "234" },
        { Value::array({ text, Value(), 8, 100 }), kNoError, "89" },
        // Only a range of two numbers counts.
        { Value::array({ text, Value(), 2, "4" }), kNoError, "0123456789" },
        { Value::array({ text, Value(), 20, 30 }), kNoError, "" },
        { Value::array({ text, Value(), 5, 2 }), kNoError, "" },
        { Value::array({ (doc() / "empty.txt").string() }), kNoError, "" },
        { Value::array({ (doc() / "latin1.txt").string() }), TGFileErrorEncoding, "" },
        { Value::array({ (doc() / "missing.txt").string() }), TGFileErrorNotFound, "" },
        { Value::array({ (outside() / "secret.txt").string() }), TGFileErrorNotReadable, "" },
        // A link inside the root that leads out of it is no way out; ".." is read as written.
        { Value::array({ (doc() / "out" / "secret.txt").string() }), TGFileErrorNotReadable, "" },
        { Value::array({ (doc() / "out" / ".." / "text.txt").string() }), kNoError, "0123456789" },
        { Value::array({ 12 }), TGFileErrorNotFound, "" },
    };
    // Made after the table, which holds only path strings. doc()/out is a directory link to
    // outside(), used by the case that expects TGFileErrorNotReadable.
    writeFile(outside() / "secret.txt", "secret");
    std::filesystem::create_directory_symlink(outside(), doc() / "out");
    for (auto const& c : cases) {
        auto result = call("readAsText", c.parameters);
        EXPECT_EQ(errorCode(result), c.code) << foundation::Value(c.parameters)[0].asString();
        // The text is checked only for successes, since an error's message is an error object.
        if (c.code == kNoError) {
            EXPECT_EQ(result.message().asString(), c.text);
        }
    }
}

TEST_F(FileContentsTest, ReadAsBase64AndDataURLEncodeTheRange)
{
    // An eight-byte file with a .png extension, so the data URL's media type comes from the
    // extension. An unknown extension answers TGFileErrorEncoding.
    writeFile(doc() / "pixel.png", std::string("\x89PNG\r\n\x1a\n", 8));
    writeFile(doc() / "blob.unknownext", "x");
    writeFile(doc() / "empty.txt", "");
    struct Case {
        std::string action;
        Value parameters;
        std::int64_t code;
        std::string answer;
    };
    // A missing parameter list or an empty path answers TGFileErrorSyntax. An empty file answers
    // TGFileErrorNotFound rather than an empty encoding.
    std::vector<Case> const cases {
        { "readAsBase64", Value::array({ text }), kNoError, "MDEyMzQ1Njc4OQ==" },
        { "readAsBase64", Value::array({ text, 0, 1 }), kNoError, "MDE=" },
        { "readAsDataURL", Value::array({ text, 1, 3 }), kNoError, "data:text/plain;base64,MTIz" },
        { "readAsDataURL", Value::array({ (doc() / "pixel.png").string() }), kNoError, "data:image/png;base64,iVBORw0KGgo=" },
        { "readAsBase64", Value::array({ (doc() / "blob.unknownext").string() }), TGFileErrorEncoding, "" },
        { "readAsBase64", Value::array({ (doc() / "empty.txt").string() }), TGFileErrorNotFound, "" },
        { "readAsDataURL", Value::array({ (doc() / "missing.txt").string() }), TGFileErrorNotFound, "" },
        { "readAsDataURL", Value::array({ "" }), TGFileErrorSyntax, "" },
        { "readAsBase64", Value::array({}), TGFileErrorSyntax, "" },
        { "readAsBase64", Value::array({ (outside() / "x.txt").string() }), TGFileErrorNotReadable, "" },
    };
    for (auto const& c : cases) {
        auto result = call(c.action, c.parameters);
        EXPECT_EQ(errorCode(result), c.code) << c.action << " " << c.parameters[0].asString();
        if (c.code == kNoError) {
            EXPECT_EQ(result.message().asString(), c.answer);
        }
    }
}

TEST_F(FileContentsTest, WriteCutsAtThePositionAndWritesThere)
{
    auto const hundred = (doc() / "hundred.txt").string();
    // Writing "abc" at 0 into these 100 bytes leaves only "abc", which shows that the file is cut
    // at the position before the write.
    writeFile(hundred, std::string(100, 'z'));
    struct Case {
        std::string action;
        Value parameters;
        std::int64_t code;
        std::string contents;
        std::int64_t written;
    };
    // The answer is the number of bytes written; for writeAsBinary that is the count of decoded
    // bytes, 3. Data that is not a string, or not valid base64, answers TGFileErrorTypeMismatch,
    // and a negative position answers TGFileErrorInvalidModification.
    std::vector<Case> const cases {
        { "write", Value::array({ hundred, "abc", 0 }), kNoError, "abc", 3 },
        { "write", Value::array({ text, "xy", 4 }), kNoError, "0123xy", 2 },
        // Past the end the gap is zeros.
        { "write", Value::array({ text, "!", 12 }), kNoError, std::string("0123456789\0\0!", 13), 1 },
        { "writeAsBinary", Value::array({ text, "AAEC", 2 }), kNoError, std::string("01\x00\x01\x02", 5), 3 },
        { "write", Value::array({ text, 5, 0 }), TGFileErrorTypeMismatch, "0123456789", 0 },
        { "writeAsBinary", Value::array({ text, "not base64!", 0 }), TGFileErrorTypeMismatch, "0123456789", 0 },
        { "write", Value::array({ text, "x", -1 }), TGFileErrorInvalidModification, "0123456789", 0 },
    };
    for (auto const& c : cases) {
        // Each case changes the file, so it is restored first.
        writeFile(text, "0123456789");
        auto result = call(c.action, c.parameters);
        EXPECT_EQ(errorCode(result), c.code) << c.action;
        auto path = c.parameters[0].asString();
        // Refused cases must leave the ten bytes as they were.
        EXPECT_EQ(readFile(path), c.contents) << c.action;
        if (c.code == kNoError) {
            EXPECT_EQ(result.message().asInt(), c.written);
        }
    }
}

TEST_F(FileContentsTest, WriteRefusesWhatItMayNotChange)
{
    writeFile(www() / "page.js", "page");
    // Writing never creates a file: a missing one answers TGFileErrorInvalidModification and stays
    // missing.
    EXPECT_EQ(errorCode(call("write", Value::array({ (doc() / "missing.txt").string(), "abc", 0 }))),
        TGFileErrorInvalidModification);
    EXPECT_FALSE(std::filesystem::exists(doc() / "missing.txt"));
    // The www root is read-only for writes, and so is a root directory used as the target.
    EXPECT_EQ(errorCode(call("write", Value::array({ (www() / "page.js").string(), "x", 0 }))), TGFileErrorNoModification);
    EXPECT_EQ(readFile(www() / "page.js"), "page");
    EXPECT_EQ(errorCode(call("write", Value::array({ doc().string(), "x", 0 }))), TGFileErrorNoModification);
    writeFile(outside() / "target.txt", "keep");
    std::filesystem::create_directory_symlink(outside(), doc() / "out");
    // A path through the link into outside() is refused, and the file it points to keeps its
    // bytes.
    EXPECT_EQ(errorCode(call("write", Value::array({ (doc() / "out" / "target.txt").string(), "x", 0 }))),
        TGFileErrorNoModification);
    EXPECT_EQ(readFile(outside() / "target.txt"), "keep");
    EXPECT_EQ(errorCode(call("write", Value::array({ Value(), "x", 0 }))), TGFileErrorNotFound);
}

TEST_F(FileContentsTest, TruncateKeepsTheBytesFromThePosition)
{
    struct Case {
        std::int64_t size;
        std::int64_t position;
        std::string contents;
    };
    // Bytes are kept from the position and then cut or zero-padded to the size. For 3 at 5,
    // "56789" is cut to "567". For 7 at 5, two zeros are added. For 2 at 20 nothing is kept, so
    // the file is two zeros.
    std::vector<Case> const cases {
        { 4, 0, "0123" },
        { 12, 0, std::string("0123456789\0\0", 12) },
        { 3, 5, "567" },
        { 7, 5, std::string("56789\0\0", 7) },
        { 0, 0, "" },
        { 2, 20, std::string("\0\0", 2) },
    };
    for (auto const& c : cases) {
        writeFile(text, "0123456789");
        auto result = call("truncate", Value::array({ text, c.size, c.position }));
        ASSERT_EQ(result.status(), 1) << c.size << "@" << c.position;
        // The answer is the new size.
        EXPECT_EQ(result.message().asInt(), c.size);
        EXPECT_EQ(readFile(text), c.contents) << c.size << "@" << c.position;
    }
}

TEST_F(FileContentsTest, TruncateOfTwelveBytesToTenFromFive)
{
    writeFile(text, "abcdefghijkl");
    auto const privateToTheOwner = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
    std::filesystem::permissions(text, privateToTheOwner);
    auto result = call("truncate", Value::array({ text, 10, 5 }));
    EXPECT_EQ(result.message().asInt(), 10);
    // From 5, "abcdefghijkl" keeps "fghijkl", which is 7 bytes, padded with three zeros to 10.
    EXPECT_EQ(readFile(text), std::string("fghijkl\0\0\0", 10));
    // The owner-only permissions set before the truncate must still be there after it.
    EXPECT_EQ(std::filesystem::status(text).permissions(), privateToTheOwner) << "the contents change, not the permissions";
}

TEST_F(FileContentsTest, TruncateRefusesBadSizesAndReportsFailures)
{
    // A negative size or position is refused, and the file is left untouched.
    EXPECT_EQ(errorCode(call("truncate", Value::array({ text, -1, 0 }))), TGFileErrorInvalidModification);
    EXPECT_EQ(errorCode(call("truncate", Value::array({ text, 3, -2 }))), TGFileErrorInvalidModification);
    EXPECT_EQ(readFile(text), "0123456789");
    // A file that cannot be opened is a failure, not a length of 0.
    EXPECT_EQ(errorCode(call("truncate", Value::array({ (doc() / "missing.txt").string(), 3, 0 }))),
        TGFileErrorInvalidModification);
    EXPECT_FALSE(std::filesystem::exists(doc() / "missing.txt"));
    // The www root cannot be modified, so truncate there answers TGFileErrorNoModification.
    EXPECT_EQ(errorCode(call("truncate", Value::array({ (www() / "x").string(), 3, 0 }))), TGFileErrorNoModification);
}

// A write that the system refuses half way (here: past the process's file size limit) leaves
// the old contents whole.
TEST_F(FileContentsTest, ATruncateThatFailsLosesNothing)
{
    // With SIGXFSZ ignored, going past the size limit makes the write fail with an error instead
    // of ending the test process.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit limited = previous;
    // Writing past byte 6 is now refused, so the eight bytes the truncate asks for cannot all be
    // written.
    limited.rlim_cur = 6;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    auto result = call("truncate", Value::array({ text, 8, 1 }));
    // The limit and the handler are restored before any check, so a failed check cannot leave them
    // in place for later tests.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(errorCode(result), TGFileErrorInvalidModification);
    EXPECT_EQ(readFile(text), "0123456789");
    // Only text.txt may remain in the folder, so no partial or temporary file is left behind.
    std::vector<std::string> leftovers;
    for (auto const& item : std::filesystem::directory_iterator(doc()))
        leftovers.push_back(item.path().filename().string());
    EXPECT_EQ(leftovers, std::vector<std::string> { "text.txt" });
}

}
}
