// getFileInfo: digests against the system's md5sum and sha1sum.

#include "tests/bridge/file/file_plugin_fixture.h"

#include "runtime/pluginhost/tmb_plugin_host.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "tests/support/held_background_work.h"

#include <cstdio>

namespace filetest {
namespace {

// The first word that the command prints for the file.
std::string commandDigest(std::string const& command, Path const& file)
{
    // The path is wrapped in single quotes so the shell run by popen takes names with spaces as
    // one argument.
    std::string line = command + " '" + file.string() + "'";
    FILE* pipe = ::popen(line.c_str(), "r");
    if (!pipe)
        return {};
    char buffer[128] = {};
    // Reads only the first line, at most 127 characters; if nothing is read the output is empty.
    std::string output = std::fgets(buffer, sizeof(buffer), pipe) ? buffer : "";
    ::pclose(pipe);
    // md5sum and sha1sum print the digest, then a space, then the name, so the text before the
    // first space is the hex digest.
    return output.substr(0, output.find(' '));
}

class FileDigestTest : public FilePluginFixture { };

TEST_F(FileDigestTest, DigestsEqualThoseOfTheSystemTools)
{
    // Builds text far larger than the 257-byte sample, so the digest covers a long file as well as
    // short ones.
    std::string large;
    for (int i = 0; i < 300000; ++i)
        large += char('a' + i % 26) + std::to_string(i);
    struct Sample {
        std::string name;
        std::string bytes;
    };
    std::vector<Sample> const samples { { "three.bin", "abc" }, { "empty.bin", "" }, { "odd.bin", std::string(257, '\x7f') },
        { "large.bin", large } };
    struct Algorithm {
        Value name;
        std::string tool;
        std::size_t length;
    };
    // "SHA1" shows the name is matched regardless of case; a null name and "sha256" both fall back
    // to md5, with 32 hex characters checked against md5sum.
    std::vector<Algorithm> const algorithms {
        { "sha1", "sha1sum", 40 },
        { "SHA1", "sha1sum", 40 },
        { "md5", "md5sum", 32 },
        { Value(), "md5sum", 32 },
        { "sha256", "md5sum", 32 },
    };
    for (auto const& sample : samples) {
        writeFile(doc() / sample.name, sample.bytes);
        for (auto const& algorithm : algorithms) {
            // getFileInfo takes one options dictionary rather than an array; filePath is in script
            // form.
            auto options = Value::dictionary({ { "filePath", "_doc/" + sample.name }, { "digestAlgorithm", algorithm.name } });
            auto result = call("getFileInfo", options);
            ASSERT_EQ(result.status(), 1) << sample.name;
            auto digest = result.message()["digest"].asString();
            EXPECT_EQ(digest.size(), algorithm.length);
            EXPECT_EQ(digest, commandDigest(algorithm.tool, doc() / sample.name)) << sample.name << " " << algorithm.tool;
            EXPECT_EQ(result.message()["size"].asInt(), std::int64_t(sample.bytes.size()));
        }
    }
}

TEST_F(FileDigestTest, APathThatIsMissingOrLeavesItsRootAnswersTheFileError)
{
    writeFile(outside() / "secret.bin", "secret");
    // A missing file, a path that climbs out of the roots and an empty path all answer status 2
    // with code 260.
    for (std::string path : { "_doc/missing.bin", "_doc/../../../../Outside/secret.bin", "" }) {
        auto result = call("getFileInfo", Value::dictionary({ { "filePath", path } }));
        EXPECT_EQ(result.status(), 2) << path;
        EXPECT_EQ(result.message()["code"].asInt(), 260) << path;
    }
    // A folder has attributes but no contents to digest.
    auto folder = call("getFileInfo", Value::dictionary({ { "filePath", "_doc/" } }));
    EXPECT_EQ(folder.status(), 2);
}

}
}

namespace filetest {
namespace {

TEST_F(FileDigestTest, APluginReleasedWhileItsDigestIsQueuedIsFreedAndAnswersNothing)
{
    writeFile(doc() / "queued.txt", "some bytes");
    auto frame = app.openFrame("");
    // Held background work keeps the digest queued until letRun, so the frame can close while the
    // digest is still waiting.
    testsupport::HeldBackgroundWork held;
    ASSERT_TRUE(app.exec(*frame, "file", "getFileInfo",
        Value::array({ "cb", Value::dictionary({ { "filePath", "_doc/queued.txt" } }) })));
    // The weak reference watches the plugin's lifetime without keeping it alive.
    Weak<NSObject> plugin(frame->pluginHost().existingPlugin("file"));
    ASSERT_FALSE(plugin.expired());
    std::string const frameID = frame->frameID();

    // Closing the frame and dropping the local reference should release the last owner of the
    // plugin.
    app.app()->appWindow()->closeFrame(frame, { "none", 0 });
    frame = nullptr;
    app.runUntilIdle();
    EXPECT_TRUE(plugin.expired()) << "the queued work does not keep the plugin";

    // Once released, the digest runs, but no answer may reach the closed frame's callback.
    held.letRun();
    app.runUntilIdle();
    EXPECT_TRUE(app.recorder().resultsFor(frameID, "cb").empty());
}

}
}
