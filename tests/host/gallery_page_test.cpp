// The gallery plugin through pages and the simulated device's photo library: picks the device's
// user answers, saves of the page's files, and what each answers, in both engines.

#include "platform/foundation/file_manager.h"
#include "platform/uikit/ui_image.h"
#include "tests/host/host_fixture.h"
#include "tests/support/test_clips.h"
#include "tests/support/test_pictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Pages print each answer once; one that never comes shows as "no answer".
constexpr char kGalleryCalls[] = R"JS(
var waiting = 0, unanswered = setTimeout(function () { console.log('no answer'); }, 60000);
function heard() {
    if (--waiting === 0)
        clearTimeout(unanswered);
}
function answered(name) {
    ++waiting;
    return vexa.bridge.callbackId(function (answer) {
        console.log(name + ': ' + (answer.files ? answer.files.length + ' files' : answer.path));
        heard();
    }, function (error) {
        console.log(name + ' refused: ' + (typeof error === 'number' ? error : error.code));
        heard();
    });
}
function pick(name, options) { vexa.bridge.exec('gallery', 'pick', [answered(name), options]); }
function save(name, path) { vexa.bridge.exec('gallery', 'save', [path, answered(name)]); }
)JS";

class GalleryPage : public hosttest::HostRun {
protected:
    // An app whose photo library holds the files, with the permissions and the user's steps.
    std::filesystem::path writeGalleryApp(std::string const& script, std::string const& permissions, std::string const& steps,
        std::vector<std::pair<std::string, std::string>> const& photos = {}, std::string const& library = "{}",
        std::string const& device = "")
    {
        auto folder = writeApp(std::string(kGalleryCalls) + script, "host.gallery", "{}");
        auto& files = foundation::NSFileManager::defaultManager();
        EXPECT_TRUE(files.createDirectoryAtPath(folder / "photos", true));
        for (auto const& [name, bytes] : photos)
            EXPECT_TRUE(files.writeFileAtomically(folder / "photos" / name, bytes));
        EXPECT_TRUE(files.writeFileAtomically(folder / "photos" / "library.json", library));
        EXPECT_TRUE(files.writeFileAtomically(folder / "manifest.json",
            R"({"id": "host.gallery", "launch": "index.js", "plugins": {"gallery": "TGGallery", "file": "TGFile"}, "device": {)"
            R"("permissions": )" + permissions + R"(, "photos": "photos", "user": "user.json")" + device + "}}"));
        EXPECT_TRUE(files.writeFileAtomically(folder / "user.json", steps));
        return folder;
    }
};

// Restricted access answers a pick as denied (8) at once, with the permission alert asked for
// and without it, as a save answers its own code (1).
TEST_F(GalleryPage, APickWithRestrictedAccessIsAnsweredAsDenied)
{
    auto const app = writeGalleryApp(R"JS(
pick('plain', { filename: '_doc/picked/' });
setTimeout(function () { pick('alerted', { filename: '_doc/picked/', permissionAlert: true }); }, 300);
setTimeout(function () { save('saved', '_www/index.js'); }, 600);
)JS",
        R"({"photos": "restricted"})", "[]");
    auto const result = run(app, { "--timeout", "60" });
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "plain refused: 8\nalerted refused: 8\nsaved refused: 1\n") << result.err;
}

// A second pick while the access prompt is up is busy (7); the first keeps its options and is
// answered once, here the user's cancel (-2).
TEST_F(GalleryPage, ASecondPickDuringThePromptIsBusyAndTheFirstIsAnswered)
{
    auto const app = writeGalleryApp(R"JS(
pick('first', { filename: '_doc/first/' });
setTimeout(function () { pick('second', { filename: '_doc/second/', multiple: true }); }, 300);
)JS",
        R"({"photos": {"ask": "user"}})",
        R"([{"until": {"printed": "second refused: 7"}, "timeout": 60, "answer": "photos", "with": "authorized"},
            {"until": "关闭", "timeout": 30, "after": 0.5, "tap": "关闭"},
            {"until": {"printed": "first refused: -2"}, "timeout": 30, "say": "done"}])",
        { { "sea.jpg", testpictures::jpegOf(testpictures::quadrants(64, 48), 90) } });
    auto const result = run(app, { "--timeout", "120" });
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "second refused: 7\nfirst refused: -2\ndone\n") << result.err;
}

// A file URL, the form save: and pick: answer with, is saved as a file inside the script roots
// and refused (-3) outside them; a path of 200,000 characters is a file that is not there (3302),
// not a crash.
TEST_F(GalleryPage, FileURLsAreSavedInsideTheRootsAndALongPathIsRefused)
{
    auto const app = writeGalleryApp(R"JS(
var inside = 'file://' + vexa.bridge.execSync('file', 'convertLocalFileSystemURL', ['_www/badge.jpg']);
++waiting;
vexa.bridge.exec('gallery', 'save', [inside, vexa.bridge.callbackId(function (answer) {
    console.log('inside: ' + (answer.path === inside ? 'saved as asked' : answer.path));
    heard();
}, function (error) {
    console.log('inside refused: ' + error.code);
    heard();
})]);
save('outside', 'file:///etc/hosts');
var long = '';
while (long.length < 200000)
    long += 'aaaaaaaaaa';
save('long', long);
save('long file URL', 'file:///' + long);
)JS",
        R"({"photos": "authorized"})", "[]");
    ASSERT_TRUE(foundation::NSFileManager::defaultManager().writeFileAtomically(
        app / "www" / "badge.jpg", testpictures::jpegOf(testpictures::quadrants(64, 48), 90)));
    auto const result = run(app, { "--timeout", "60" });
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "inside: saved as asked\noutside refused: -3\nlong refused: 3302\nlong file URL refused: -3\n") << result.err;
}

// On a notched phone the status bar is 44 points high: the photo grid's bar and its preview
// page's both end 88 points down (the grid's stopped at 64 under a 20-point bar).
TEST_F(GalleryPage, TheGridAndItsPreviewLayTheirBarsUnderTheNotchAlike)
{
    auto const app = writeGalleryApp("pick('pick', { filename: '_doc/picked/' });", R"({"photos": "authorized"})",
        R"([{"until": {"screen": "QNPKPhotoPickerController"}, "timeout": 60, "after": 3, "screenshot": "grid.png"},
            {"tap": {"item": 0, "section": 0}},
            {"until": {"screen": "QNPKPhotoPreviewController"}, "timeout": 30, "after": 1.5, "screenshot": "preview.png"},
            {"tap": "Done"}, {"until": {"printed": "pick: 1 files"}, "timeout": 30, "say": "done"}])",
        { { "sea.jpg", testpictures::jpegOf(testpictures::quadrants(64, 48), 90) } }, "{}", R"(, "screen": [390, 844, 3], "notch": true)");
    auto const result = run(app, { "--timeout", "90" });
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "pick: 1 files\ndone\n") << result.err;
    for (char const* shot : { "grid.png", "preview.png" }) {
        SCOPED_TRACE(shot);
        auto const image = uikit::UIImage::imageWithContentsOfFile((scratch / shot).string());
        ASSERT_TRUE(image);
        // At 3 pixels a point: the bar at 80 points, the black below it at 92.
        hosttest::expectPixels(*image, { { 900, 240, 0x000000FF, false }, { 900, 276, 0x000000FF } });
    }
}

// Three cloud videos, the second's movie failing its first download: the retry alert comes up
// even though the grid fetched their pictures; "Cancel" leaves two files, "Retry" three.
TEST_F(GalleryPage, ACloudVideoWhoseDownloadFailsIsDroppedOrRetried)
{
    auto const clip = scratch / "clip.mp4";
    testsupport::writeClip(clip, { .width = 64, .height = 48, .frameRate = 10, .frames = 10, .audio = false });
    std::ifstream in(clip, std::ios::binary);
    std::string const film { std::istreambuf_iterator<char>(in), {} };
    for (std::string const button : { "Cancel", "Retry" }) {
        SCOPED_TRACE(button);
        std::filesystem::remove_all(scratch / "sandbox");
        std::string const answer = std::string("pick: ") + (button == "Cancel" ? "2" : "3") + " files";
        auto const app = writeGalleryApp("pick('pick', { filter: 'video', multiple: true, maximum: 9, filename: '_doc/picked/' });",
            R"({"photos": "authorized"})",
            R"steps([{"until": {"screen": "QNPKPhotoPickerController"}, "timeout": 60, "after": 3, "tap": {"item": 0, "section": 0, "at": [-12, 12]}},
                {"after": 0.3, "tap": {"item": 1, "section": 0, "at": [-12, 12]}},
                {"after": 0.3, "tap": {"item": 2, "section": 0, "at": [-12, 12]}},
                {"until": "Done(3)", "timeout": 10, "after": 0.5, "tap": "Done(3)"},
                {"until": "Retry", "timeout": 30, "after": 0.5, "tap": ")steps"
                + button + R"steps("},
                {"until": {"printed": ")steps" + answer + R"steps("}, "timeout": 60, "say": "done"}])steps",
            { { "a.mp4", film }, { "b.mp4", film }, { "c.mp4", film } },
            R"({"assets": {"a.mp4": {"created": "2024-05-01T10:00:00Z", "cloud": {"progress": [1], "every": 0.1}},
                "b.mp4": {"created": "2024-05-02T10:00:00Z", "cloud": {"progress": [1], "every": 0.1, "fails": 1}},
                "c.mp4": {"created": "2024-05-03T10:00:00Z", "cloud": {"progress": [1], "every": 0.1}}}})");
        auto const result = run(app, { "--timeout", "120" });
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, answer + "\ndone\n") << result.err;
    }
}

}
