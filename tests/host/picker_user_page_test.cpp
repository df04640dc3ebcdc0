// The image picker as the device's user works it, in both engines: a page opens the picker on
// the camera roll's grid with a delegate of its own, and the scripted user picks, previews and
// finishes.

#include "platform/foundation/file_manager.h"
#include "tests/host/host_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using hosttest::HostRun;

namespace {

// The page prints every delivery and ends the run two seconds after the first, time enough for
// a second one to show.
constexpr char kPickerPage[] = R"JS(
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
var app = call('invoke', ['UIApplication', 'sharedApplication', []]);
var root = call('__exec', [call('__exec', [app.value, 'keyWindow']).value, 'rootViewController']);
call('__exec', [root.value, 'presentViewController:animated:completion:', [{ type: 'object', value: 'grid-picker' },
    { type: 'boolean', value: false }, { type: 'null' }]]);
)JS";

class PickerUser : public HostRun {
protected:
    // The picker app with three photos in its library and the user's steps.
    std::filesystem::path writePickerApp(std::string const& steps)
    {
        auto const folder = writeApp(kPickerPage, "host.picker", R"({"invocation": "TGInvocation"})");
        auto& files = foundation::NSFileManager::defaultManager();
        auto const photos = folder / "photos";
        EXPECT_TRUE(files.createDirectoryAtPath(photos, true));
        auto const sunset = std::filesystem::path(VEXA_EXAMPLES_DIR) / "capture" / "device" / "photos" / "sunset.jpg";
        for (char const* name : { "a.jpg", "b.jpg", "c.jpg" })
            std::filesystem::copy_file(sunset, photos / name);
        EXPECT_TRUE(files.writeFileAtomically(photos / "library.json", R"({"assets": {)"
            R"("a.jpg": {"created": "2024-05-01T10:00:00Z"}, "b.jpg": {"created": "2024-05-02T10:00:00Z"},)"
            R"( "c.jpg": {"created": "2024-05-03T10:00:00Z"}}})"));
        EXPECT_TRUE(files.writeFileAtomically(folder / "user.json", steps));
        EXPECT_TRUE(files.writeFileAtomically(folder / "manifest.json",
            R"({"id": "host.picker", "launch": "index.js", "plugins": {"invocation": "TGInvocation"},)"
            R"( "device": {"screen": [390, 844, 3], "idiom": "phone", "os": 17, "notch": true,)"
            R"( "permissions": {"photos": "authorized"}, "photos": "photos", "user": "user.json"}})"));
        return folder;
    }
};

// Two photos picked, previewed, and "Done" tapped twice in the pager before the picker goes: the
// page hears the two photos once.
TEST_F(PickerUser, ADoubleTapOnDoneDeliversTheSelectionOnce)
{
    auto const app = writePickerApp(R"JSON([
        { "until": "Preview", "timeout": 30, "after": 2,
          "tap": { "item": 0, "section": 0, "at": [-12, 12] } },
        { "after": 0.3, "tap": { "item": 1, "section": 0, "at": [-12, 12] } },
        { "after": 0.3, "tap": "Preview" },
        { "until": { "screen": "QNPKPhotoPreviewController" }, "timeout": 10, "after": 0.5, "tap": "Done(2)" },
        { "tap": "Done(2)" },
        { "until": { "printed": "Delivered 2 photos" }, "timeout": 30, "say": "The user has the photos." }
    ])JSON");
    auto const result = run(app, { "--timeout", "90" });
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "Delivered 2 photos\nThe user has the photos.\n") << result.err;
}

}
