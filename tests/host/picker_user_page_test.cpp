// The image picker as the device's user works it, in both engines: a page opens the picker on
// the camera roll's grid with a delegate of its own, and the scripted user picks, previews and
// finishes.

#include "platform/foundation/file_manager.h"
#include "tests/host/host_fixture.h"
#include "tests/support/test_gifs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using hosttest::HostRun;

namespace {

// The page prints every delivery and ends the run two seconds after the first, time enough for
// a second one to show.
std::string const kPickerPage = R"JS(
function call(action, args) { return vexa.bridge.execSync('invocation', action, args); }
var ending = false;
var delegateId = vexa.bridge.callbackId(function (message) {
    if (message.method.indexOf('infos:') < 0)
        return;
    console.log('Delivered ' + call('__exec', [message.arguments[1].value, 'count']).value + ' photos');
    if (!ending) {
        ending = true;
        setTimeout(function () { vexa.host.exit(0); }, 2000);
    }
}, function () {});
// The picker's class loads the media module, which registers the delegate's protocol.
call('__Instance', ['grid-picker', 'QNPKImagePickerController']);
call('implements', ['grid-delegate', 'QNPKImagePickerControllerDelegate',
    ['imagePickerController:didFinishPickingPhotos:sourceAssets:isSelectOriginalPhoto:infos:'], delegateId]);
call('__exec', ['grid-picker', 'initWithMaxImagesCount:columnNumber:delegate:pushPhotoPickerVc:', [{ type: 'number', value: 9 },
    { type: 'number', value: 4 }, { type: 'object', value: 'grid-delegate' }, { type: 'boolean', value: true }]]);
call('__exec', ['grid-picker', 'setAllowPickingVideo:', [{ type: 'boolean', value: false }]]);
call('__exec', ['grid-picker', 'setAllowPickingGif:', [{ type: 'boolean', value: true }]]);
var app = call('invoke', ['UIApplication', 'sharedApplication', []]);
var root = call('__exec', [call('__exec', [app.value, 'keyWindow']).value, 'rootViewController']);
call('__exec', [root.value, 'presentViewController:animated:completion:', [{ type: 'object', value: 'grid-picker' },
    { type: 'boolean', value: false }, { type: 'null' }]]);
)JS";

// The grid shows its toolbar ("Preview") and, a moment later on the main loop, its list: the user
// taps a cell in a step after the one that waits for the toolbar.
class PickerUser : public HostRun {
protected:
    // The picker app with the library's files (name and bytes), the user's steps, and, after the
    // picker's page, the page's own lines.
    std::filesystem::path writePickerApp(std::vector<std::pair<std::string, std::string>> const& library, std::string const& steps,
        std::string const& page = {})
    {
        auto const folder = writeApp(kPickerPage + page, "host.picker", R"({"invocation": "TGInvocation"})");
        auto& files = foundation::NSFileManager::defaultManager();
        auto const photos = folder / "photos";
        EXPECT_TRUE(files.createDirectoryAtPath(photos, true));
        std::string assets;
        for (std::size_t i = 0; i < library.size(); ++i) {
            EXPECT_TRUE(files.writeFileAtomically(photos / library[i].first,
                std::vector<std::uint8_t>(library[i].second.begin(), library[i].second.end())));
            assets += (i ? ", \"" : "\"") + library[i].first + "\": {\"created\": \"2024-05-0" + std::to_string(i + 1) + "T10:00:00Z\"}";
        }
        EXPECT_TRUE(files.writeFileAtomically(photos / "library.json", "{\"assets\": {" + assets + "}}"));
        EXPECT_TRUE(files.writeFileAtomically(folder / "user.json", steps));
        EXPECT_TRUE(files.writeFileAtomically(folder / "manifest.json",
            R"({"id": "host.picker", "launch": "index.js", "plugins": {"invocation": "TGInvocation"},)"
            R"( "device": {"screen": [390, 844, 3], "idiom": "phone", "os": 17, "notch": true,)"
            R"( "permissions": {"photos": "authorized"}, "photos": "photos", "user": "user.json"}})"));
        return folder;
    }

    // Three copies of the example's sunset.
    static std::vector<std::pair<std::string, std::string>> threePhotos()
    {
        auto const sunset = hosttest::fileContents(std::filesystem::path(VEXA_EXAMPLES_DIR) / "capture" / "device" / "photos" / "sunset.jpg");
        return { { "a.jpg", sunset }, { "b.jpg", sunset }, { "c.jpg", sunset } };
    }
};

// Two photos picked, previewed, and "Done" tapped twice in the pager before the picker goes: the
// page hears the two photos once.
TEST_F(PickerUser, ADoubleTapOnDoneDeliversTheSelectionOnce)
{
    auto const app = writePickerApp(threePhotos(), R"JSON([
        { "until": "Preview", "timeout": 30, "say": "The grid is open." },
        { "after": 0.5, "tap": { "item": 0, "section": 0, "at": [-12, 12] } },
        { "after": 0.3, "tap": { "item": 1, "section": 0, "at": [-12, 12] } },
        { "after": 0.3, "tap": "Preview" },
        { "until": { "screen": "QNPKPhotoPreviewController" }, "timeout": 10, "after": 0.5, "tap": "Done(2)" },
        { "tap": "Done(2)" },
        { "until": { "printed": "Delivered 2 photos" }, "timeout": 30, "say": "The user has the photos." }
    ])JSON");
    auto const result = run(app, { "--timeout", "90" });
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "The grid is open.\nDelivered 2 photos\nThe user has the photos.\n") << result.err;
}


// The page finds the preview view the pager shows and prints what its animated image holds.
constexpr char kPrintsThePreview[] = R"JS(
function previewIn(view) {
    var preview = call('__exec', [view, 'previewView']);
    if (preview && preview.value)
        return preview.value;
    var subviews = call('__exec', [view, 'subviews']).value;
    for (var i = 0, count = call('__exec', [subviews, 'count']).value; i < count; ++i) {
        var found = previewIn(call('__exec', [subviews, 'objectAtIndex:', [{ type: 'number', value: i }]]).value);
        if (found)
            return found;
    }
    return null;
}
(function look() {
    var window = call('__exec', [app.value, 'keyWindow']).value;
    var preview = previewIn(window);
    var image = preview && call('__exec', [call('__exec', [preview, 'imageView']).value, 'image']);
    var frames = image && image.value && call('__exec', [image.value, 'images']);
    if (!frames || !frames.value)
        return setTimeout(look, 200);
    var first = call('__exec', [frames.value, 'objectAtIndex:', [{ type: 'number', value: 0 }]]).value;
    var size = call('invoke', ['NSValue', 'valueWithCGSize:', [{ type: 'struct', value: call('__exec', [first, 'size']).value }]]);
    var points = call('__exec', [size.value, 'description']).value.replace(/[^0-9.,]/g, '').split(',');
    var scale = call('__exec', [first, 'scale']).value;
    console.log('The preview keeps ' + call('__exec', [frames.value, 'count']).value + ' frames of '
        + Math.round(points[0] * scale) + ' x ' + Math.round(points[1] * scale) + ' pixels');
    vexa.host.exit(0);
})();
)JS";

// A GIF of 40 flat frames of 1024 x 1024 pixels (70 KB) opened from the grid and previewed in
// the pager keeps every third frame: 14 bitmaps of 4 MB, 14 Mpx together, not 40.
TEST_F(PickerUser, AnAnimatedGIFsPreviewKeepsTheFramesItsPixelBudgetHolds)
{
    auto const app = writePickerApp({ { "big.GIF", testpictures::gifOf(testpictures::filledFrames(40, 1024, 1024, 5)) } }, R"JSON([
        { "until": "Preview", "timeout": 30, "say": "The grid is open." },
        { "after": 0.5, "tap": { "item": 0, "section": 0 } },
        { "until": { "screen": "QNPKPhotoPreviewController" }, "timeout": 30, "say": "The user watches the GIF." }
    ])JSON", kPrintsThePreview);
    auto const result = run(app, { "--timeout", "150" });
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "The grid is open.\nThe user watches the GIF.\nThe preview keeps 14 frames of 1024 x 1024 pixels\n") << result.err;
}

}
