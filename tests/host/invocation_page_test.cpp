// The reflection bridge from a page the host runs: platform classes reached by name, a structure
// passed between calls by its key, script-implemented protocol methods and a block called by
// native code, and a view the page builds drawn in the window.

#include "platform/uikit/ui_image.h"
#include "tests/host/host_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using hosttest::HostRun;

namespace {

constexpr char kPlugins[] = R"({"invocation": "TGInvocation"})";

constexpr char kPage[] = R"JS(
function call(action, args) { return vexa.bridge.execSync('invocation', action, args); }
function show(label, value) { console.log(label + ' ' + JSON.stringify(value)); }

var list = call('__newObject', ['NSMutableArray']);
show('list', list);
call('__exec', [list.value, 'addObject:', [{ type: 'string', value: 'one' }]]);
call('__exec', [list.value, 'addObject:', [{ type: 'jsonObject', value: { two: 2 } }]]);
show('count', call('__exec', [list.value, 'count']));
show('first', call('__exec', [list.value, 'firstObject']));
show('second', call('__exec', [list.value, 'lastObject']));
show('pasteboard', call('invoke', ['UIPasteboard', 'generalPasteboard', []]));
show('inherits', call('__inheritList', ['UILabel']));
show('missing', call('invoke', ['UIView', 'noSuchMethod', []]));

var box = call('__newObject', ['UIView']);
call('__vexaSetAttribute', [box.value, 'frame', [{ type: 'CGRect', value: { x: 100, y: 200, w: 100, h: 100 } }]]);
var frame = call('__vexaGetAttribute', [box.value, 'frame']);
show('frame', frame.type);
var painted = call('__newObject', ['UIView']);
call('__exec', [painted.value, 'setFrame:', [{ type: 'struct', value: frame.value }]]);
var red = call('invoke', ['UIColor', 'redColor', []]);
call('__vexaSetAttribute', [painted.value, 'backgroundColor', [{ type: 'object', value: red.value }]]);
var page = call('currentWebview', []);
call('__exec', [page.value, 'addSubview:', [{ type: 'object', value: painted.value }]]);

var delegateId = vexa.bridge.callbackId(function (message) { show('delegate heard', message); }, function () {});
show('implements', call('implements', ['page-delegate', 'UIAccelerometerDelegate', ['accelerometer:didAccelerate:'], delegateId]));
call('__exec', ['page-delegate', 'accelerometer:didAccelerate:', [{ type: 'object', value: list.value }, { type: 'null' }]]);

var blockId = vexa.bridge.callbackId(function (message) { show('block called', message); }, function () {});
call('invoke', ['UIView', 'animateWithDuration:animations:', [{ type: 'number', value: 0 }, { type: 'block', value: blockId }]]);

call('__release', [list.value]);
show('released', call('__exec', [list.value, 'count']));
)JS";

TEST_F(HostRun, APageReachesNativeClassesByNameThroughTheBridge)
{
    auto const screenshot = scratch / "window.png";
    auto const result = run(writeApp(kPage, "host.invocation", kPlugins), { "--screenshot", screenshot.string() });
    ASSERT_EQ(result.status, 0) << result.err;

    // Keys run from native_1 in the order objects reach the page; callbacks arrive after the
    // page's first turn.
    EXPECT_EQ(result.out,
        "list {\"type\":\"object\",\"className\":\"NSMutableArray\",\"value\":\"native_1\"}\n"
        "count {\"type\":\"basic\",\"value\":2}\n"
        "first {\"type\":\"basic\",\"value\":\"one\"}\n"
        "second {\"type\":\"object\",\"className\":\"__NSDictionaryI\",\"value\":\"native_2\"}\n"
        "pasteboard {\"type\":\"object\",\"className\":\"UIPasteboard\",\"value\":\"native_3\"}\n"
        "inherits [\"UILabel\",\"UIView\",\"UIResponder\",\"NSObject\"]\n"
        "missing null\n"
        "frame \"struct\"\n"
        "implements {\"type\":\"object\",\"className\":\"JSImplements\",\"value\":\"page-delegate\"}\n"
        "released null\n"
        "delegate heard {\"method\":\"accelerometer:didAccelerate:\",\"arguments\":"
        "[{\"type\":\"object\",\"className\":\"NSMutableArray\",\"value\":\"native_9\"},{}]}\n"
        "block called []\n");

    // The rectangle set on one view reached the other through its structure key: a red square of
    // 100 points at (100, 200) in the page, drawn at scale 3 wherever the page sits.
    auto const image = uikit::UIImage::imageWithContentsOfFile(screenshot.string());
    ASSERT_TRUE(image);
    constexpr std::uint32_t kRed = 0xff0000ff;
    int top = -1, bottom = -1;
    for (int y = 0; y < image->pixelHeight(); ++y) {
        if (image->pixelAt(450, y) == kRed) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    }
    ASSERT_GE(top, 600) << "no red square below (100, 200)";
    EXPECT_EQ(bottom - top + 1, 300);
    int const middle = (top + bottom) / 2;
    EXPECT_NE(image->pixelAt(299, middle), kRed);
    EXPECT_EQ(image->pixelAt(300, middle), kRed);
    EXPECT_EQ(image->pixelAt(599, middle), kRed);
    EXPECT_NE(image->pixelAt(600, middle), kRed);
}

}
