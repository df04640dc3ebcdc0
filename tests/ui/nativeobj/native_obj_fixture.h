#pragma once

// A running app whose pages reach the native-object plugin as "NativeObj", on a virtual clock;
// its window stack is 320 x 480 points.

#include "platform/foundation/value.h"
#include "platform/uikit/ui_image.h"
#include "runtime/testing/test_app.h"
#include "tests/support/fresh_process_fixture.h"
#include "ui/nativeobj/tg_native_obj.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class TGNativeView;
class TMBAppWindowStack;
class TMBCoreAppFrame;

namespace nativeobjtest {

using foundation::Value;
using Result = runtime::testing::BridgeRecorder::Result;

class NativeObjFixture : public testsupport::FreshProcessFixture {
protected:
    // Files by path relative to the app folder ("www/a.png").
    explicit NativeObjFixture(std::map<std::string, std::string> files = {});
    ~NativeObjFixture() override;
    void TearDown() override;

    runtime::testing::TestApp& app() { return *m_app; }
    Ref<TMBCoreAppFrame> mainFrame();
    Ref<TMBAppWindowStack> stack();
    Ref<TGNativeObj> plugin();

    // Calls the action from the main page and runs the loop until idle.
    void call(std::string const& action, Value arguments);
    // Calls the action and waits for the callback id's answer (background work included).
    std::vector<Result> callAndWait(std::string const& action, Value arguments, std::string const& callbackId);
    Value callSync(std::string const& action, Value arguments);
    std::vector<Result> answers(std::string const& callbackId);

    // A drawn view made with View: under the id, with the styles and draw items.
    Ref<TGNativeView> makeView(std::string const& viewId, Value styles = Value::Dictionary {}, Value items = Value::Array {},
        Value jsId = nullptr);
    Ref<TGNativeView> view(std::string const& viewId);

    // The app's folders.
    std::filesystem::path wwwFolder() const;
    std::filesystem::path docFolder() const;

private:
    std::unique_ptr<runtime::testing::TestApp> m_app;
};

// Pictures made in memory: w x h pixels of straight RGBA given per pixel.
Ref<uikit::UIImage> pattern(int width, int height, std::uint32_t (*colour)(int x, int y), CGFloat scale = 1);
std::string pngFileText(uikit::UIImage const& image);
std::string bytesText(std::vector<std::uint8_t> const& bytes);
std::vector<std::uint8_t> fileBytes(std::filesystem::path const& path);

}
