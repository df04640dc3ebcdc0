// The picker's resource bundle in a run: the run's bundle links the one the build drew, and a
// page reaches its images through the picker's category on UIImage.

#include "tests/host/host_fixture.h"

#include <gtest/gtest.h>

#include <string>

using hosttest::HostRun;

namespace {

// The page reaches native classes only through the "invocation" bridge name, which this maps to
// TGInvocation.
constexpr char kPlugins[] = R"({"invocation": "TGInvocation"})";

// The status-bar call comes first because, per the page's own note, it loads the media module and
// its categories, and imageNamedFromMyBundle: is one of them. Each image's CGSize is wrapped in an
// NSValue so that its description text can be printed.
constexpr char kPage[] = R"JS(
function call(action, args) { return vexa.bridge.execSync('invocation', action, args); }
// The picker's tools are the media module's: the first of them loads it, with its categories.
console.log('status bar ' + call('invoke', ['QNPKCommonTools', 'pk_statusBarHeight', []]).value);
['MMVideoPreviewPlay', 'photo_arrow_down', 'no_such_image'].forEach(function (name) {
    var image = call('invoke', ['UIImage', 'imageNamedFromMyBundle:', [{ type: 'string', value: name }]]);
    if (!image || !image.value) {
        console.log(name + ' none');
        return;
    }
    var size = call('invoke', ['NSValue', 'valueWithCGSize:', [{ type: 'struct', value: call('__exec', [image.value, 'size']).value }]]);
    console.log(name + ' ' + call('__exec', [size.value, 'description']).value + ' at ' + call('__exec', [image.value, 'scale']).value);
});
)JS";

TEST_F(HostRun, APageFindsThePickersImagesInTheRunsBundle)
{
    auto const result = run(writeApp(kPage, "host.pickerbundle", kPlugins));
    ASSERT_EQ(result.status, 0) << result.err;
    // Sizes are in points at scale 2. A name the bundle lacks gives no image value and prints
    // "none" rather than failing the run.
    EXPECT_EQ(result.out,
        "status bar 44\n"
        "MMVideoPreviewPlay NSSize: {72, 72} at 2\n"
        "photo_arrow_down NSSize: {14, 8} at 2\n"
        "no_such_image none\n");
}

}
