// The page framework's barcode element and module in a page instance of a running app: filters,
// autostart and the waiting background, hits and their charset, attribute changes, background
// and foreground, and the module's answers.

#include "media/capture/barcode_component/register_barcode_component_classes.h"
#include "media/capture/barcode_component/wx_barcode_component.h"
#include "media/capture/barcode_component/wx_barcode_module.h"
#include "platform/avfoundation/av_capture_session.h"
#include "platform/dispatch/background_work.h"
#include "platform/foundation/notification_center.h"
#include "platform/uikit/drawing/register_drawing_classes.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_window.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/app/tmb_core_app_info.h"
#include "runtime/page/qn_kavo_instance.h"
#include "runtime/page/recording_page_channel.h"
#include "runtime/testing/test_app.h"
#include "tests/media/capture/barcode/scan_scene.h"
#include "tests/support/fresh_process_fixture.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <fstream>

#include <iconv.h>

namespace {

using foundation::Value;
using Event = runtime::RecordingPageChannel::ComponentEvent;

// Encoded to GB2312 and drawn as a QR code, so the hit must report GB2312 as its charset.
std::string const kGreeting = "欢迎使用条码扫描，这是中文编码检测的测试";

// Converts UTF-8 text to GB2312 bytes with iconv; the output buffer is twice the input size,
// enough since each character takes at most two GB2312 bytes and at least one UTF-8 byte.
std::vector<std::uint8_t> inGB2312(std::string const& text)
{
    iconv_t cd = iconv_open("GB2312", "UTF-8");
    std::string out(text.size() * 2, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // Only the bytes iconv wrote are returned: the buffer's size less the space left over.
    return { out.begin(), out.begin() + static_cast<std::ptrdiff_t>(out.size() - outLeft) };
}

class BarcodeElement : public testsupport::FreshProcessFixture {
protected:
    // barcodeApp() runs in the initializer, so the component and drawing classes are registered
    // before TestApp is built.
    BarcodeElement() : app(barcodeApp())
    {
        scantest::useCamera(camera.path());
        // The camera shows a code of the text "hello", the message the start test reads back.
        scantest::showCamera(camera.path(), "hello");
        runtime::PageFrameworkRegistry registry;
        // The tag "barcode" maps to WXBarcodeComponent for elements and to WXBarcodeModule for
        // module calls.
        registry.registerComponent("barcode", "WXBarcodeComponent");
        registry.registerModule("barcode", "WXBarcodeModule");
        // The instance sends component events and callback answers to the recording channel, which
        // the tests read.
        instance = QNKavoInstance::create("page", registry, channel);
        window = objc::make<uikit::UIWindow>(uikit::UIScreen::mainScreen()->bounds());
        window->makeKeyAndVisible();
        // The root view fills a key, visible window, so placed elements are on screen.
        instance->rootView()->setFrame(window->bounds());
        window->addSubview(instance->rootView());
    }
    // The instance is destroyed before the fixture's members go away.
    ~BarcodeElement() override { instance->destroyInstance(); }

    static runtime::testing::TestApp::Options barcodeApp()
    {
        media::registerBarcodeComponentClasses();
        uikit::registerDrawingClasses();
        return {};
    }

    Ref<WXBarcodeComponent> place(Value attributes, std::vector<std::string> events = {})
    {
        // Each element has the id "b" and a 375 x 667 style; attributes and listened event names
        // come from the test.
        auto made = instance->createComponent({ "b", "barcode", Value::dictionary({ { "width", 375 }, { "height", 667 } }), std::move(attributes),
            std::move(events), {} });
        EXPECT_TRUE(made) << made.error().description();
        // The first idle run finishes creation; layout then gives the element its frame, and the
        // second idle run lets what layout started settle.
        app.runUntilIdle();
        EXPECT_TRUE(instance->layoutElement("b", { { 0, 0 }, { 375, 667 } }));
        app.runUntilIdle();
        // Null when creation failed, after the failure was already reported.
        return made ? objc::ref_cast<WXBarcodeComponent>(*made) : nullptr;
    }
    void call(std::string const& method, Value::Array arguments = {})
    {
        auto answer = instance->callComponentMethod("b", method, arguments);
        // A failed method call fails the test with the method's name and the error.
        EXPECT_TRUE(answer) << method << ": " << answer.error().description();
    }
    void frames(int count = 3)
    {
        for (int n = 0; n < count; ++n) {
            // The first wait lets queued work such as a session start finish, the tick then
            // delivers one frame, the second wait lets its processing finish, and the idle run
            // posts any event to the channel.
            dispatch::waitForBackgroundWork();
            loop.advance(avfoundation::AVCaptureSession::kFrameInterval);
            dispatch::waitForBackgroundWork();
            app.runUntilIdle();
        }
    }
    std::vector<Event> const& events() const { return channel->componentEvents(); }

    testsupport::ScratchFolder camera;
    runtime::testing::TestApp app;
    std::shared_ptr<runtime::RecordingPageChannel> const channel = std::make_shared<runtime::RecordingPageChannel>();
    Ref<QNKavoInstance> instance;
    Ref<uikit::UIWindow> window;
};

TEST_F(BarcodeElement, FiltersNamingNoFormatFireErrorOnlyWhenListened)
{
    for (bool listened : { true, false }) {
        SCOPED_TRACE(listened);
        auto const before = events().size();
        // Filters that name only 99 give no supported format, so no barcode view is built.
        auto element = place(Value::dictionary({ { "filters", Value::array({ 99 }) } }), listened ? std::vector<std::string> { "error" } : std::vector<std::string> {});
        EXPECT_FALSE(element->barcodeView());
        if (listened) {
            ASSERT_EQ(events().size(), before + 1);
            // When listened, the error detail carries "Not Support", code −3 and type "fail".
            EXPECT_EQ(events().back(), (Event { "b", "error", Value::dictionary({ { "detail", Value::dictionary({ { "message", "Not Support" }, { "code", -3 }, { "type", "fail" } }) } }) }));
        } else {
            EXPECT_EQ(events().size(), before);
        }
        // start on an element without a view still answers successfully.
        call("start", { Value::dictionary({}) });
        // The element is removed so the next pass can place a new one under the same id.
        ASSERT_TRUE(instance->removeElement("b"));
        app.runUntilIdle();
    }
}

TEST_F(BarcodeElement, WithoutAutostartTheBackgroundShowsUntilStart)
{
    auto element = place(Value::dictionary({ { "background", "#102030" } }), { "marked" });
    auto view = element->barcodeView();
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->superview());
    // Without autostart the capture layer is hidden and idle while the background colour shows.
    EXPECT_TRUE(view->capture()->layer()->isHidden());
    EXPECT_FALSE(view->capture()->running());
    ASSERT_TRUE(view->backgroundColor());
    // 0x10 / 255 is the red of "#102030".
    EXPECT_NEAR(view->backgroundColor()->red(), 0x10 / 255.0, 1e-6);
    frames();
    EXPECT_TRUE(events().empty()) << "nothing scanned before start";

    // start shows the capture layer and turns autostart on; the sound is "none" in these tests.
    call("start", { Value::dictionary({ { "sound", "none" } }) });
    EXPECT_FALSE(view->capture()->layer()->isHidden());
    EXPECT_TRUE(view->autostart());
    frames();
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0].type, "marked");
    auto const& detail = events()[0].params["detail"];
    EXPECT_EQ(detail["message"].asString(), "hello");
    EXPECT_EQ(detail["code"].asInt(), 0);
    // A camera hit has no file, unlike a module scan.
    EXPECT_TRUE(detail["file"].isNull());
    EXPECT_EQ(detail["charSet"].asString(), "UTF-8");
    EXPECT_EQ(detail["type"].asString(), "success");
}

TEST_F(BarcodeElement, AnElementWithoutBackgroundWaitsOnBlack)
{
    auto view = place(Value::dictionary({}))->barcodeView();
    ASSERT_TRUE(view->backgroundColor());
    // With no background the waiting colour is opaque black.
    EXPECT_EQ(view->backgroundColor()->red(), 0);
    EXPECT_EQ(view->backgroundColor()->alpha(), 1);
}

TEST_F(BarcodeElement, AutostartScansOnScreenAndAGB2312HitNamesItsCharset)
{
    // A GB2312 code centred at (540, 960) in a grey 1080 x 1920 scene, written over the
    // constructor's scene before the element is placed.
    auto const code = testbarcodes::qrPicture({ { inGB2312(kGreeting), std::nullopt } }, 3);
    testpictures::Picture picture { 1080, 1920, std::vector<std::uint8_t>(1080 * 1920 * 4, 160) };
    for (int row = 0; row < code.height; ++row)
        std::copy_n(code.pixels.data() + row * code.width * 4, code.width * 4,
            picture.pixels.data() + ((960 - code.height / 2 + row) * 1080 + 540 - code.width / 2) * 4);
    std::ofstream(camera.path() / "scene.png", std::ios::binary) << testpictures::pngOf(picture);

    // Autostart scans as soon as the element is on screen, and autoDecodeCharset makes the hit
    // name its byte charset.
    auto element = place(Value::dictionary({ { "autostart", true }, { "autoDecodeCharset", true } }), { "marked" });
    auto view = element->barcodeView();
    EXPECT_TRUE(view->scaning());
    EXPECT_FALSE(view->backgroundColor() && view->backgroundColor()->alpha() > 0) << "no waiting colour";
    frames();
    ASSERT_EQ(events().size(), 1u);
    auto const& detail = events()[0].params["detail"];
    EXPECT_EQ(detail["message"].asString(), kGreeting);
    EXPECT_EQ(detail["charSet"].asString(), "GB2312");
    // The hit ends scanning until start is called again.
    EXPECT_FALSE(view->scaning());

    // After the hit start: resumes scanning.
    call("start", { Value::dictionary({ { "sound", "none" } }) });
    frames();
    EXPECT_EQ(events().size(), 2u);
}

TEST_F(BarcodeElement, UpdatingOneColourRebuildsTheStyleFromTheChangeAlone)
{
    auto element = place(Value::dictionary({ { "frameColor", "#00ff00" }, { "scanbarColor", "#0000ff" } }));
    auto overlay = element->barcodeView()->overlayView();
    ASSERT_TRUE(overlay->style()->scanbarColor());
    // Only frameColor changes; the style is rebuilt from this change alone, so the scanbarColor
    // set at placement is lost.
    ASSERT_TRUE(instance->updateAttributes("b", Value::dictionary({ { "frameColor", "#ffffff" } })));
    app.runUntilIdle();
    ASSERT_TRUE(overlay->style()->frameColor());
    EXPECT_EQ(overlay->style()->frameColor()->blue(), 1);
    // A cleared scanbar colour leaves a red scan line, and the scan line layer follows once laid
    // out.
    EXPECT_FALSE(overlay->style()->scanbarColor()) << "a red scan line";
    overlay->layoutSubviews();
    EXPECT_FALSE(overlay->scanLineLayer()->scanbarColor());
}

TEST_F(BarcodeElement, ForegroundResumesOnlyAScanningView)
{
    auto element = place(Value::dictionary({}));
    auto view = element->barcodeView();
    auto& center = foundation::NSNotificationCenter::defaultCenter();
    call("start", { Value::dictionary({ { "sound", "none" } }) });
    EXPECT_TRUE(view->capture()->running());
    // Entering the background stops a scanning view's capture; coming to the foreground starts it
    // again.
    center.post(uikit::UIApplicationDidEnterBackgroundNotification);
    EXPECT_FALSE(view->capture()->running());
    center.post(uikit::UIApplicationWillEnterForegroundNotification);
    EXPECT_TRUE(view->capture()->running());

    // After cancel the view is no longer scanning, so the foreground leaves it stopped.
    call("cancel");
    EXPECT_FALSE(view->scaning());
    center.post(uikit::UIApplicationDidEnterBackgroundNotification);
    center.post(uikit::UIApplicationWillEnterForegroundNotification);
    EXPECT_FALSE(view->capture()->running()) << "cancelled: stays paused";

    // setFlash turns the torch on for 1 and for "yes", and off for false.
    call("setFlash", { 1 });
    EXPECT_TRUE(view->capture()->torch());
    call("setFlash", { "yes" });
    EXPECT_TRUE(view->capture()->torch());
    call("setFlash", { false });
    EXPECT_FALSE(view->capture()->torch());
}

class BarcodeModule : public BarcodeElement {
protected:
    BarcodeModule()
    {
        // Both pictures go into the app's www folder: abc.png holds a QR code of "abc" and
        // blank.png a 64 x 64 quadrant picture with no code.
        auto const www = std::filesystem::path(app.app()->appInfo()->wwwPath());
        std::ofstream(www / "abc.png", std::ios::binary) << testpictures::pngOf(testbarcodes::qrPicture({ { testbarcodes::bytesOf("abc"), {} } }));
        std::ofstream(www / "blank.png", std::ios::binary) << testpictures::pngOf(testpictures::quadrants(64, 64));
    }
    Value scan(Value path, Value filters = Value())
    {
        auto const before = channel->callbackAnswers().size();
        // Arguments are the path, the callback id "cb", the filters and false.
        auto answer = instance->callModuleMethod("barcode", "scan", { path, "cb", filters, false });
        EXPECT_TRUE(answer) << (answer ? "" : answer.error().description());
        app.runUntilIdle();
        auto const& answers = channel->callbackAnswers();
        // Each scan must answer its callback exactly once, and the answer must not be kept alive.
        EXPECT_EQ(answers.size(), before + 1);
        if (answers.size() != before + 1)
            return {};
        EXPECT_FALSE(answers.back().keepAlive);
        // Only the answer's detail is returned; an empty Value when the count was wrong.
        return answers.back().result["detail"];
    }
};

TEST_F(BarcodeModule, AnswersOnceWithTheDetailOrTheErrorCode)
{
    struct Case {
        char const* label;
        Value path;
        Value filters;
        std::int64_t code;
        std::string message;
    };
    // A non-string path is −98, a path outside the roots or missing −4, filters with no supported
    // format −3, and a picture without a code 3.
    Case const cases[] = {
        { "a QR picture", "abc.png", Value(), 0, "abc" },
        { "not text", 12, Value(), -98, "not path" },
        { "outside the roots", "/etc/passwd", Value(), -4, "NotFound" },
        { "no such file", "missing.png", Value(), -4, "NotFound" },
        { "no supported format", "abc.png", Value::array({ 99 }), -3, "Not Support" },
        { "no code", "blank.png", Value(), 3, WXBarcodeModule::kNotFoundDescription },
    };
    for (auto const& row : cases) {
        SCOPED_TRACE(row.label);
        auto const detail = scan(row.path, row.filters);
        EXPECT_EQ(detail["code"].asInt(), row.code);
        EXPECT_EQ(detail["message"].asString(), row.message);
        EXPECT_EQ(detail["type"].asString(), row.code == 0 ? "success" : "fail");
        if (row.code == 0) {
            // The file comes back as the path the caller gave.
            EXPECT_EQ(detail["file"].asString(), "abc.png") << "the path as given";
            EXPECT_EQ(detail["charSet"].asString(), "UTF-8");
        } else {
            // A failed scan's detail has no file entry at all.
            EXPECT_FALSE(detail.asDictionary().find("file"));
        }
    }
}

}
