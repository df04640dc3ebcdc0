/*
 * Builds a test app with the NativeObj plugin registered under the TGNativeObj class and a launch
 * script that makes a synchronous getItems call, then sizes the window stack and drains the loop
 * before any test body runs. Tests drive the plugin through three bridge helpers: call sends a
 * message, callAndWait blocks until a callback id is answered, and callSync returns the
 * synchronous value. answers reads what the app's recorder captured for a callback id. View and
 * folder accessors look things up through the app, and the free helpers build RGBA images and read
 * bytes so tests can compare them.
 */
#include "tests/ui/nativeobj/native_obj_fixture.h"

#include "platform/uikit/ui_screen.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/pluginhost/tmb_plugin_host.h"
#include "runtime/window/tg_native_view.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "runtime/drawing/runtime_drawing.h"
#include "ui/register_ui_classes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace nativeobjtest {

NativeObjFixture::NativeObjFixture(std::map<std::string, std::string> files)
{
    // Both registrations come before the app is built, so the classes exist by the time its
    // plugins and launch script are set up.
    ui::registerUiClasses();
    runtime::registerDrawingClasses();
    m_app = std::make_unique<runtime::testing::TestApp>(runtime::testing::TestApp::Options {
        .launchScript = "vexa.bridge.execSync('NativeObj', 'getItems', []);",
        .plugins = { { "NativeObj", "TGNativeObj" } },
        .files = std::move(files),
    });
    // Tests compare frames against this 320 x 480 screen. runUntilIdle then lets the launch script
    // and any work it queued finish.
    stack()->setFrame({ { 0, 0 }, { 320, 480 } });
    loop.runUntilIdle();
}

NativeObjFixture::~NativeObjFixture() = default;

void NativeObjFixture::TearDown()
{
    // The app is destroyed and the loop drained before the base teardown, so tasks posted while
    // the app shuts down still run.
    m_app.reset();
    loop.runUntilIdle();
    FreshProcessFixture::TearDown();
}

Ref<TMBCoreAppFrame> NativeObjFixture::mainFrame() { return m_app->mainFrame(); }

Ref<TMBAppWindowStack> NativeObjFixture::stack() { return m_app->app()->appWindow(); }

Ref<TGNativeObj> NativeObjFixture::plugin()
{
    // A missing plugin fails the expectation, but the test goes on with a null reference rather
    // than stopping.
    auto made = mainFrame()->pluginHost().pluginNamed("NativeObj");
    EXPECT_TRUE(made);
    return made ? objc::ref_cast<TGNativeObj>(made.value()) : nullptr;
}

void NativeObjFixture::call(std::string const& action, Value arguments)
{
    // exec only reports whether the message was sent. Results arrive in the recorder and are read
    // with answers.
    auto sent = m_app->exec(*mainFrame(), "NativeObj", action, std::move(arguments));
    EXPECT_TRUE(sent) << action;
}

std::vector<Result> NativeObjFixture::callAndWait(std::string const& action, Value arguments, std::string const& callbackId)
{
    // Wait::ForAnAnswer blocks until the recorder holds a result for callbackId. If the call
    // fails, an empty list is returned after the failed expectation.
    auto results = m_app->call(*mainFrame(), "NativeObj", action, std::move(arguments), callbackId,
        runtime::testing::TestApp::Wait::ForAnAnswer);
    EXPECT_TRUE(results) << action;
    return results ? *results : std::vector<Result> {};
}

Value NativeObjFixture::callSync(std::string const& action, Value arguments)
{
    auto answer = m_app->execSync(*mainFrame(), "NativeObj", action, std::move(arguments));
    EXPECT_TRUE(answer) << action;
    // Two things can be empty here, the call itself and its value. Either one gives a null Value.
    return answer && answer.value() ? *answer.value() : Value();
}

std::vector<Result> NativeObjFixture::answers(std::string const& callbackId)
{
    return m_app->recorder().resultsFor(mainFrame()->frameID(), callbackId);
}

Ref<TGNativeView> NativeObjFixture::makeView(std::string const& viewId, Value styles, Value items, Value jsId)
{
    // The View action takes jsId, viewId, styles and items in that order. The view is then looked
    // up by id in the window stack, so the result is null if the action made no view.
    call("View", Value::array({ jsId, viewId, std::move(styles), std::move(items) }));
    return view(viewId);
}

Ref<TGNativeView> NativeObjFixture::view(std::string const& viewId)
{
    return objc::ref_cast<TGNativeView>(stack()->getNativeViewById(viewId));
}

std::filesystem::path NativeObjFixture::wwwFolder() const { return m_app->appFolder() / "www"; }

std::filesystem::path NativeObjFixture::docFolder() const
{
    return m_app->app()->pathContext().documentPath;
}

Ref<uikit::UIImage> pattern(int width, int height, std::uint32_t (*colour)(int x, int y), CGFloat scale)
{
    std::vector<std::uint8_t> pixels;
    // Each pixel takes four bytes. width is widened to size_t before multiplying so the product is
    // not computed in int.
    pixels.reserve(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t const c = colour(x, y);
            // The colour is read as 0xRRGGBBAA with the top byte first, so 0x11223344 becomes the
            // bytes 11, 22, 33, 44 for R, G, B, A.
            pixels.insert(pixels.end(), { std::uint8_t(c >> 24), std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c) });
        }
    }
    return uikit::UIImage::imageWithRGBA(width, height, std::move(pixels), scale);
}

// Copies the bytes one for one so image and file contents can be compared as strings.
std::string bytesText(std::vector<std::uint8_t> const& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string pngFileText(uikit::UIImage const& image) { return bytesText(image.pngData()->bytes()); }

std::vector<std::uint8_t> fileBytes(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from parsing as a function declaration. A file that cannot
    // be opened yields an empty vector.
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}
