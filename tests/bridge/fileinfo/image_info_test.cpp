// getImageInfo: on local images and on images fetched from a loopback server.

#include "tests/bridge/file/file_plugin_fixture.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/test_pictures.h"

#include "platform/foundation/ns_url.h"
#include "runtime/net/register_net_classes.h"

namespace filetest {
namespace {

// Copies the characters of the text byte for byte into a vector.
std::vector<std::uint8_t> bytesOf(std::string const& text) { return { text.begin(), text.end() }; }
// Orientation 0 writes no EXIF data.
std::vector<std::uint8_t> makeJpeg(int width, int height, int exifOrientation)
{
    // Encodes the quadrant picture at quality 95 with the given EXIF orientation.
    return bytesOf(testpictures::jpegOf(testpictures::quadrants(width, height), 95, exifOrientation));
}
std::vector<std::uint8_t> makePng(int width, int height) { return bytesOf(testpictures::pngOf(testpictures::quadrants(width, height))); }

class ImageInfoTest : public FilePluginFixture {
protected:
    // Web images come through the image loader, which the plugin finds by class name.
    explicit ImageInfoTest(Value settings = {}) : FilePluginFixture(std::move(settings)) { runtime::net::registerNetClasses(); }
    void put(Path const& path, std::vector<std::uint8_t> const& bytes) { writeFile(path, std::string(bytes.begin(), bytes.end())); }
};

TEST_F(ImageInfoTest, LocalImagesAnswerTheirOrientedSize)
{
    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;
        double width;
        double height;
        std::string orientation;
        std::string type;
    };
    // EXIF orientations 6 and 8 turn the picture a quarter turn, so a 40×20 image is reported as
    // 20×40; orientations 3 and 2 keep the size. A JPEG without EXIF reads as "up".
    std::vector<Case> const cases {
        { "plain.jpg", makeJpeg(40, 20, 0), 40, 20, "up", "jpeg" },
        { "up.jpg", makeJpeg(40, 20, 1), 40, 20, "up", "jpeg" },
        { "right.jpg", makeJpeg(40, 20, 6), 20, 40, "right", "jpeg" },
        { "left.jpg", makeJpeg(40, 20, 8), 20, 40, "left", "jpeg" },
        { "down.jpg", makeJpeg(40, 20, 3), 40, 20, "down", "jpeg" },
        { "mirrored.jpg", makeJpeg(40, 20, 2), 40, 20, "up-mirrored", "jpeg" },
        { "picture.png", makePng(7, 9), 7, 9, "up", "png" },
    };
    for (auto const& c : cases) {
        put(doc() / c.name, c.bytes);
        // callWith sends the given values as the arguments array.
        auto result = callWith("getImageInfo", { "_doc/" + c.name });
        ASSERT_EQ(result.status(), 1) << c.name << " " << result.json;
        auto const& facts = result.message();
        EXPECT_EQ(facts["width"].asDouble(), c.width) << c.name;
        EXPECT_EQ(facts["height"].asDouble(), c.height) << c.name;
        EXPECT_EQ(facts["orientation"].asString(), c.orientation) << c.name;
        EXPECT_EQ(facts["type"].asString(), c.type) << c.name;
        // path is answered as a file URL string, not as a plain path.
        EXPECT_EQ(facts["path"].asString(), foundation::NSURL::fileURLWithPath((doc() / c.name).string())->absoluteString());
    }
}

TEST_F(ImageInfoTest, WhatIsNoImageAnswersMinusOne)
{
    writeFile(doc() / "text.jpg", "not a picture");
    put(outside() / "elsewhere.jpg", makeJpeg(4, 4, 0));
    // Text named .jpg, a missing file, a path that climbs out of the roots and an empty source all
    // answer -1 with the same message.
    for (std::string source : { "_doc/text.jpg", "_doc/missing.jpg", "_doc/../../../../Outside/elsewhere.jpg", "" }) {
        auto result = callWith("getImageInfo", { source });
        EXPECT_EQ(errorCode(result), -1) << source;
        EXPECT_EQ(result.message()["message"].asString(), "Failed to read picture information") << source;
    }
}

TEST_F(ImageInfoTest, WebImagesComeThroughTheImageLoader)
{
    // The server serves a JPEG with orientation 6 and a PNG.
    testsupport::LoopbackHttpServer server({ { "/photo.jpg", makeJpeg(30, 10, 6) }, { "/logo.png", makePng(5, 6) } });

    // The save path ends in a slash, so the image is saved in that folder as photo.jpg, without
    // the query string. Orientation 6 turns the served 30×10 into 10×30.
    auto saved = callWith("getImageInfo", { server.url("/photo.jpg?size=large"), "_doc/downloads/" });
    ASSERT_EQ(saved.status(), 1) << saved.json;
    EXPECT_EQ(saved.message()["width"].asDouble(), 10);
    EXPECT_EQ(saved.message()["height"].asDouble(), 30);
    EXPECT_EQ(saved.message()["orientation"].asString(), "right");
    EXPECT_EQ(saved.message()["type"].asString(), "jpeg");
    auto savedPath = doc() / "downloads" / "photo.jpg";
    EXPECT_EQ(saved.message()["path"].asString(), foundation::NSURL::fileURLWithPath(savedPath.string())->absoluteString());
    // The saved file is as long as the bytes the server sent.
    EXPECT_EQ(readFile(savedPath).size(), makeJpeg(30, 10, 6).size());

    // A save path naming a file is used as the saved file's name.
    auto named = callWith("getImageInfo", { server.url("/logo.png"), "_doc/logo-copy.png" });
    ASSERT_EQ(named.status(), 1);
    EXPECT_TRUE(std::filesystem::exists(doc() / "logo-copy.png"));

    // Without a save path nothing is kept on disk.
    auto unsaved = callWith("getImageInfo", { server.url("/logo.png") });
    ASSERT_EQ(unsaved.status(), 1);
    // Without a save path, path is empty while the other facts are still answered.
    EXPECT_EQ(unsaved.message()["path"].asString(), "");
    EXPECT_EQ(unsaved.message()["type"].asString(), "png");

    // A save path outside the roots is no save path.
    auto escaping = callWith("getImageInfo", { server.url("/logo.png"), "_doc/../../../../Outside/x.png" });
    // The call still succeeds, but with an empty path, so nothing is saved.
    ASSERT_EQ(escaping.status(), 1);
    EXPECT_EQ(escaping.message()["path"].asString(), "");
    EXPECT_FALSE(std::filesystem::exists(outside() / "x.png"));

    auto missing = callWith("getImageInfo", { server.url("/missing.jpg") });
    EXPECT_EQ(errorCode(missing), -1);
    EXPECT_EQ(missing.message()["message"].asString(), "Failed to download image");
    // Five fetches so far (photo, named logo, unsaved logo, escaping logo, missing), each reaching
    // the server once.
    EXPECT_EQ(server.requestedPaths().size(), 5u);
}

TEST_F(ImageInfoTest, ASavePathThePageMayNotWriteIsRefusedBeforeAnythingIsFetched)
{
    testsupport::LoopbackHttpServer server({ { "/logo.png", makePng(5, 6) } });
    writeFile(www() / "main.js", "the page's code");
    // Counts every file and folder under www, recursively.
    auto const wwwItems = [&] {
        return std::distance(std::filesystem::recursive_directory_iterator(www()), std::filesystem::recursive_directory_iterator());
    };
    auto const before = wwwItems();

    // A file, the root itself and a new subfolder under www are each refused.
    for (std::string savePath : { "_www/main.js", "_www/", "_www/new/logo.png" }) {
        auto refused = callWith("getImageInfo", { server.url("/logo.png"), savePath });
        EXPECT_EQ(errorCode(refused), -1) << savePath;
        EXPECT_EQ(refused.message()["message"].asString(), "Failed to download image") << savePath;
    }
    // The server saw no request, so the refusal came before any fetch.
    EXPECT_TRUE(server.requestedPaths().empty());
    EXPECT_EQ(readFile(www() / "main.js"), "the page's code");
    EXPECT_EQ(wwwItems(), before);
}

class BoundedImageInfoTest : public ImageInfoTest {
protected:
    // Builds the fixture with a 1000-byte limit on image bodies.
    BoundedImageInfoTest() : ImageInfoTest(Value::dictionary({ { "imageBodyLimit", 1000 } })) { }
};

TEST_F(BoundedImageInfoTest, AnImagePastTheAppsBoundFailsAndLeavesTheTargetAsItWas)
{
    // 5000 bytes, five times the limit.
    std::vector<std::uint8_t> big(5000, 0x42);
    testsupport::LoopbackHttpServer server({ { "/big.png", big }, { "/logo.png", makePng(5, 6) } });
    writeFile(doc() / "kept.png", "old");

    // With a declared length and without one (the bound is then met as bytes arrive).
    for (std::string url : { server.url("/big.png"), server.url("/big.png?unsized") }) {
        // One save path is an existing file, the other a folder that does not exist yet.
        for (std::string savePath : { "_doc/kept.png", "_doc/fresh/" }) {
            auto result = callWith("getImageInfo", { url, savePath });
            EXPECT_EQ(errorCode(result), -1) << url << " " << savePath;
            EXPECT_EQ(result.message()["message"].asString(), "Failed to download image");
        }
    }
    // The existing file keeps its old contents and no partial file is left under the doc root.
    EXPECT_EQ(readFile(doc() / "kept.png"), "old");
    EXPECT_FALSE(std::filesystem::exists(doc() / "fresh" / "big.png"));
    for (auto const& entry : std::filesystem::recursive_directory_iterator(doc()))
        EXPECT_TRUE(entry.path() == doc() / "kept.png" || entry.is_directory()) << entry.path();

    // An image under the limit, sent without a declared length, succeeds and replaces the kept
    // file.
    auto within = callWith("getImageInfo", { server.url("/logo.png?unsized"), "_doc/kept.png" });
    ASSERT_EQ(within.status(), 1) << within.json;
    EXPECT_EQ(readFile(doc() / "kept.png").size(), makePng(5, 6).size());
}

}
}
