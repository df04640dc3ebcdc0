// The barcode plugin's scan views as pages use them: placement, listeners in several pages,
// starts with their snapshots and sounds, the lookups, duplicates, closing pages and the
// application going to the background.

#include "media/capture/barcode/register_barcode_classes.h"
#include "media/capture/barcode/tg_barcode.h"
#include "platform/avfoundation/av_capture_session.h"
#include "platform/avfoundation/system_sound_services.h"
#include "platform/dispatch/background_work.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/system_log.h"
#include "platform/uikit/drawing/register_drawing_classes.h"
#include "platform/uikit/ui_view.h"
#include "platform/objc/send.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/app/tmb_core_app_info.h"
#include "runtime/testing/test_app.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "tests/media/capture/barcode/scan_scene.h"
#include "tests/support/fresh_process_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/tone_files.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using foundation::Value;
using Result = runtime::testing::BridgeRecorder::Result;

class BarcodePlugin : public testsupport::FreshProcessFixture {
protected:
    // Points the simulated camera at the scratch folder and has it show "hello", so every started
    // view's frames carry a code reading hello.
    BarcodePlugin() : app(barcodeApp())
    {
        scantest::useCamera(camera.path());
        scantest::showCamera(camera.path(), "hello");
    }

    // Static and called from the member initialiser, so the classes are registered before the
    // TestApp is built with "barcode" mapped to TGBarcode.
    static runtime::testing::TestApp::Options barcodeApp()
    {
        media::registerBarcodeClasses();
        uikit::registerDrawingClasses();
        runtime::testing::TestApp::Options options;
        options.plugins = { { "barcode", "TGBarcode" } };
        return options;
    }

    // The frame's own "barcode" plugin object, cast to TGBarcode.
    Ref<TGBarcode> plugin(TMBCoreAppFrame& frame) { return objc::ref_cast<TGBarcode>(frame.pluginHost().getPluginObjFromName("barcode")); }

    // Barcode: in the frame, a 320 x 320 view at y 100 in the page unless the styles place it.
    void create(TMBCoreAppFrame& frame, std::string const& viewId, std::string const& callbackId, Value styles = Value::dictionary({}),
                Value rect = Value::array({ 0, 100, 320, 320 }), Value filters = Value())
    {
        // The arguments are the view id, the callback id, the script id ("js-" plus the view id),
        // the rectangle, the filters, the styles, and false for the charset flag.
        ASSERT_TRUE(app.exec(frame, "barcode", "Barcode", Value::array({ viewId, callbackId, "js-" + viewId, rect, filters, styles, false })));
    }
    void act(TMBCoreAppFrame& frame, std::string const& action, Value::Array arguments)
    {
        ASSERT_TRUE(app.exec(frame, "barcode", action, Value(std::move(arguments))));
    }
    // The app's view under the id, as every page's plugin finds it.
    Ref<TGBarcodeScanView> view(std::string const& viewId) { return plugin(*app.mainFrame())->view(viewId); }

    // Sounds load off the main thread.
    void loadSounds()
    {
        // Waits for the background load, then runs the main loop so its completion, posted back,
        // is handled.
        dispatch::waitForBackgroundWork();
        app.runUntilIdle();
    }

    void frames(int count = 3)
    {
        // Each round advances the loop by one capture frame. Waiting for background work on both
        // sides lets that frame's decode finish and its answer reach the recorder before the next
        // round.
        for (int n = 0; n < count; ++n) {
            dispatch::waitForBackgroundWork();
            loop.advance(avfoundation::AVCaptureSession::kFrameInterval);
            dispatch::waitForBackgroundWork();
            app.runUntilIdle();
        }
    }

    std::vector<Result> answers(TMBCoreAppFrame& frame, std::string const& callbackId)
    {
        // The recorder keeps answers after a frame closes, so closed pages can still be checked.
        return app.recorder().resultsFor(frame.frameID(), callbackId);
    }

    std::filesystem::path doc() const { return app.app()->appInfo()->documentPath(); }

    // Declared before app, so the camera folder is built first and removed last.
    testsupport::ScratchFolder camera;
    runtime::testing::TestApp app;
};

// A rectangle with styles that set no placement puts the view in the page's scroll view, ties it
// to the frame and starts capture. Styles with top or width, or no rectangle at all, leave it
// unplaced, tied to no frame and not capturing. In every case the view is still found by id for
// the windows plugin.
TEST_F(BarcodePlugin, PlacementFollowsTheRectangleAndTheStyles)
{
    struct Case {
        char const* label;
        Value rect;
        Value styles;
        bool inPage;
    };
    Case const cases[] = {
        { "a rectangle, plain styles", Value::array({ 0, 100, 320, 320 }), Value::dictionary({ { "frameColor", "#00ff00" } }), true },
        { "a rectangle, no styles", Value::array({ 0, 100, 320, 320 }), Value(), true },
        { "a rectangle, styles with top", Value::array({ 0, 100, 320, 320 }), Value::dictionary({ { "top", 10 } }), false },
        { "a rectangle, styles with width", Value::array({ 0, 100, 320, 320 }), Value::dictionary({ { "width", "50%" } }), false },
        { "no rectangle", Value(), Value::dictionary({}), false },
    };
    auto frame = app.mainFrame();
    auto page = plugin(*frame)->webviewScrollView();
    ASSERT_TRUE(page);
    int n = 0;
    for (auto const& row : cases) {
        SCOPED_TRACE(row.label);
        auto const id = "v" + std::to_string(++n);
        create(*frame, id, "cb", row.styles, row.rect);
        auto made = view(id);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->superview() == page, row.inPage);
        EXPECT_EQ(made->belongFrameId(), row.inPage ? frame->frameID() : std::string());
        EXPECT_EQ(made->capture()->running(), row.inPage) << "it captures once in a superview";
        // As the windows plugin asks for a view it is to place.
        EXPECT_EQ(objc::send<Ref<NSObject>>(plugin(*frame).get(), "__getNativeViewById:", id), made);
    }
    // The placed view takes the rectangle's y and width and clips to its bounds.
    EXPECT_EQ(view("v1")->frame().origin.y, 100);
    EXPECT_EQ(view("v1")->frame().size.width, 320);
    EXPECT_TRUE(view("v1")->clipsToBounds());
    EXPECT_FALSE(plugin(*frame)->getNativeViewById("nobody"));
}

TEST_F(BarcodePlugin, FiltersNamingNoFormatAnswerMinusThreeAndMakeNothing)
{
    // Filters naming only 99 give one error answer with code -3, and no view is kept.
    create(*app.mainFrame(), "v", "cb", Value::dictionary({}), Value::array({ 0, 0, 320, 320 }), Value::array({ 99 }));
    auto const got = answers(*app.mainFrame(), "cb");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].status(), 2);
    EXPECT_EQ(got[0].message()["code"].asInt(), -3);
    EXPECT_FALSE(view("v"));
}

TEST_F(BarcodePlugin, EveryListeningPageHearsEachHit)
{
    // The main page makes the view, a second page adds its own listener, and the main page starts
    // it with no sound.
    auto main = app.mainFrame();
    auto other = app.openFrame("");
    create(*main, "v", "mine");
    act(*other, "addCallBack", { "v", "theirs" });
    act(*main, "start", { "v", Value::dictionary({ { "sound", "none" } }) });
    frames();
    for (auto [frame, callbackId] : { std::pair { main, "mine" }, std::pair { other, "theirs" } }) {
        auto const got = answers(*frame, callbackId);
        ASSERT_EQ(got.size(), 1u) << callbackId;
        EXPECT_EQ(got[0].status(), 1);
        // keepCallback stays true so the same callback can be answered again by later starts.
        EXPECT_TRUE(got[0].keepCallback());
        EXPECT_EQ(got[0].message()["message"].asString(), "hello");
        EXPECT_EQ(got[0].message()["type"].asInt(), 0);
        EXPECT_TRUE(got[0].message()["file"].isNull());
        EXPECT_EQ(got[0].message()["charSet"].asString(), "UTF-8");
    }
    EXPECT_FALSE(view("v")->scaning()) << "a hit ends the scan";
}

TEST_F(BarcodePlugin, ASnapshotIsWrittenOnceAndItsPathAnsweredByItsOwnViewOnly)
{
    auto main = app.mainFrame();
    create(*main, "a", "cb-a");
    // View b has no rectangle, so it is made unplaced; it is placed by hand further down.
    create(*main, "b", "cb-b", Value::dictionary({}), Value());
    act(*main, "start", { "a", Value::dictionary({ { "conserve", true }, { "filename", "_doc/shot.png" }, { "sound", "none" } }) });
    frames();
    auto got = answers(*main, "cb-a");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message()["file"].asString(), "_doc/shot.png");
    std::ifstream shot(doc() / "shot.png", std::ios::binary);
    char magic[4] {};
    shot.read(magic, 4);
    // Bytes 1 to 3 of a PNG signature spell PNG, so this checks the format whatever the file is
    // named.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG") << "a PNG whatever its name";

    // Another view started without a name answers no path of the first one's.
    plugin(*main)->webviewScrollView()->addSubview(view("b"));
    // Placing b by hand gives it a superview and a frame so it can capture.
    view("b")->setFrame({ { 0, 100 }, { 320, 320 } });
    act(*main, "start", { "b", Value::dictionary({ { "conserve", true }, { "sound", "none" } }) });
    frames();
    auto theirs = answers(*main, "cb-b");
    ASSERT_EQ(theirs.size(), 1u);
    EXPECT_TRUE(theirs[0].message()["file"].isNull());

    // The first view's later start with conserve and no name answers its earlier path and
    // writes nothing new.
    std::filesystem::remove(doc() / "shot.png");
    act(*main, "start", { "a", Value::dictionary({ { "conserve", true }, { "sound", "none" } }) });
    frames();
    got = answers(*main, "cb-a");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].message()["file"].asString(), "_doc/shot.png");
    EXPECT_FALSE(std::filesystem::exists(doc() / "shot.png")) << "written once";
}

TEST_F(BarcodePlugin, ASnapshotInsideWwwIsNotWrittenAndSaysWhy)
{
    auto main = app.mainFrame();
    create(*main, "v", "cb");
    // A filename under _www gives no file in the answer and nothing on disk, and the system log
    // names the refused path.
    act(*main, "start", { "v", Value::dictionary({ { "conserve", true }, { "filename", "_www/shot.png" }, { "sound", "none" } }) });
    frames();
    auto const got = answers(*main, "cb");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].message()["file"].isNull());
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(app.app()->appInfo()->wwwPath()) / "shot.png"));
    auto const lines = foundation::SystemLog::lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](auto const& line) { return line.text.find("_www/shot.png") != std::string::npos; }));
}

TEST_F(BarcodePlugin, SoundsDefaultNoneAndMissing)
{
    auto main = app.mainFrame();
    create(*main, "v", "cb");
    // The bundle's own sound, as the run bundle has it.
    auto const bundle = foundation::NSBundle::mainBundle()->bundlePath() / "TamberloApi.bundle";
    std::filesystem::create_directories(bundle);
    ASSERT_TRUE(testsupport::writeWavTone(bundle / "beep-beep.caf", { .seconds = 0.1 }));
    // Empty options load the bundle's default sound, off the main thread.
    act(*main, "start", { "v", Value::dictionary({}) });
    loadSounds();
    auto const loaded = view("v")->beepSound();
    EXPECT_NE(loaded, 0u);
    EXPECT_NE(loaded, ScanViewCore::kFailedSound);
    frames();
    // One hit plays the loaded sound once and vibrates once.
    EXPECT_EQ(avfoundation::system_sounds::played(), std::vector<avfoundation::SystemSoundID> { loaded });
    EXPECT_EQ(avfoundation::system_sounds::vibrations(), 1);

    // "none" silences the view that had a sound.
    act(*main, "start", { "v", Value::dictionary({ { "sound", "NONE" }, { "vibrate", false } }) });
    EXPECT_EQ(view("v")->beepSound(), 0u);
    frames();
    EXPECT_EQ(avfoundation::system_sounds::played().size(), 1u);
    EXPECT_EQ(avfoundation::system_sounds::vibrations(), 1);

    // A missing file loads as kFailedSound and nothing plays, yet the scan still answers: three
    // starts, three answers.
    act(*main, "start", { "v", Value::dictionary({ { "sound", "_doc/missing.caf" } }) });
    loadSounds();
    EXPECT_EQ(view("v")->beepSound(), ScanViewCore::kFailedSound);
    frames();
    EXPECT_EQ(avfoundation::system_sounds::played().size(), 1u) << "silent";
    EXPECT_EQ(answers(*main, "cb").size(), 3u);
    std::filesystem::remove_all(bundle);
}

// A system sound is short: a longer one is refused as a sound that does not load.
TEST_F(BarcodePlugin, ASoundLongerThanASystemSoundIsRefused)
{
    auto main = app.mainFrame();
    create(*main, "v", "cb");
    struct Case {
        double seconds;
        bool loads;
    };
    // A 29-second tone loads and a 31-second tone is refused; each start is cancelled before the
    // next.
    for (auto const row : { Case { 29, true }, Case { 31, false } }) {
        SCOPED_TRACE(row.seconds);
        ASSERT_TRUE(testsupport::writeWavTone(doc() / "tone.wav", { .seconds = row.seconds }));
        act(*main, "start", { "v", Value::dictionary({ { "sound", "_doc/tone.wav" } }) });
        loadSounds();
        auto const sound = view("v")->beepSound();
        EXPECT_EQ(sound != 0 && sound != ScanViewCore::kFailedSound, row.loads);
        act(*main, "cancel", { "v" });
    }
    // After the refused start no system sound is left loaded.
    EXPECT_EQ(avfoundation::system_sounds::loaded(), 0u) << "the loaded one went with the refused one's start";
}

TEST_F(BarcodePlugin, LookupsByScriptIdFollowTheView)
{
    auto main = app.mainFrame();
    create(*main, "v", "cb");
    auto lookup = [&](std::string const& scriptId) {
        // Through execSync the lookup answers at once rather than through a callback.
        auto answer = app.execSync(*main, "barcode", "getBarcodeById", Value::array({ scriptId }));
        EXPECT_TRUE(answer);
        return answer && *answer ? **answer : Value();
    };
    // No filters or options are stored as the string "null", and the false charset flag reads back
    // as 0.
    EXPECT_EQ(lookup("js-v"), Value::dictionary({ { "uuid", "v" }, { "filters", "null" }, { "options", "null" }, { "autoDecodeCharset", 0 } }));
    EXPECT_TRUE(lookup("js-unknown").isNull());
    // Closing the view drops its script id too.
    act(*main, "close", { "v" });
    EXPECT_TRUE(lookup("js-v").isNull());
    EXPECT_FALSE(view("v"));
}

// A script id names the view it was given to, never a later view under the same view id.
TEST_F(BarcodePlugin, AScriptIdOfAClosedViewFindsNothingOnceItsViewIdIsTakenAgain)
{
    auto main = app.mainFrame();
    // Every call makes view id "v" again with a new script id.
    auto make = [&](std::string const& scriptId) {
        ASSERT_TRUE(app.exec(*main, "barcode", "Barcode", Value::array({ "v", "cb", scriptId, Value::array({ 0, 100, 320, 320 }), Value(), Value::dictionary({}), false })));
    };
    auto uuidOf = [&](std::string const& scriptId) {
        auto answer = app.execSync(*main, "barcode", "getBarcodeById", Value::array({ scriptId }));
        EXPECT_TRUE(answer);
        // A null Value unless the lookup answered a dictionary.
        return answer && *answer && (**answer).isDictionary() ? (**answer)["uuid"] : Value();
    };
    make("first");
    act(*main, "close", { "v" });
    make("second");
    EXPECT_TRUE(uuidOf("first").isNull()) << "closed, then re-created";
    EXPECT_EQ(uuidOf("second"), Value("v"));
    make("third");
    EXPECT_TRUE(uuidOf("second").isNull()) << "replaced under its view id";
    EXPECT_EQ(uuidOf("third"), Value("v"));
}

TEST_F(BarcodePlugin, AViewIdInUseClosesTheOldViewFirst)
{
    auto main = app.mainFrame();
    create(*main, "v", "old");
    auto old = view("v");
    act(*main, "start", { "v", Value::dictionary({ { "sound", "none" } }) });
    // Reusing "v" closes the old view first: it leaves its superview, stops capturing, drops its
    // listeners and stops being the view last started.
    create(*main, "v", "new");
    EXPECT_NE(view("v"), old);
    EXPECT_FALSE(old->superview());
    EXPECT_FALSE(old->capture()->running());
    EXPECT_EQ(plugin(*main)->listenersOf("v").size(), 1u) << "the new view's own";
    EXPECT_FALSE(plugin(*main)->curScanWidget());
}

TEST_F(BarcodePlugin, AClosingPageTakesAllItsViewsAndItsListeners)
{
    auto main = app.mainFrame();
    auto other = app.openFrame("");
    // The other page makes two views and listens on one made by the main page.
    create(*other, "first", "cb1");
    create(*other, "second", "cb2");
    create(*main, "kept", "mine");
    act(*other, "addCallBack", { "kept", "theirs" });
    auto first = view("first");
    ASSERT_TRUE(first->superview());
    // Closing the frame is handled on the main loop, so the loop is run before checking.
    app.app()->appWindow()->closeFrame(other, TMBFrameAnimation {});
    app.runUntilIdle();
    EXPECT_FALSE(view("first"));
    EXPECT_FALSE(view("second"));
    EXPECT_FALSE(first->superview());
    EXPECT_FALSE(first->capture()->running());
    ASSERT_TRUE(view("kept"));
    // The kept view loses the closed page's listener and keeps only the main page's.
    auto const listeners = plugin(*main)->listenersOf("kept");
    ASSERT_EQ(listeners.size(), 1u);
    EXPECT_EQ(listeners[0].frameID, main->frameID());
}

TEST_F(BarcodePlugin, BackgroundAndForegroundReachOnlyTheViewLastStarted)
{
    auto main = app.mainFrame();
    create(*main, "a", "cb-a");
    create(*main, "b", "cb-b");
    act(*main, "start", { "a", Value::dictionary({ { "sound", "none" } }) });
    act(*main, "start", { "b", Value::dictionary({ { "sound", "none" } }) });
    auto barcode = plugin(*main);
    EXPECT_EQ(barcode->curScanWidget(), view("b"));
    // Going to the background stops only the view last started; view a keeps capturing.
    barcode->onAppEnterBackground();
    EXPECT_FALSE(view("b")->capture()->running());
    EXPECT_TRUE(view("a")->capture()->running());
    barcode->onAppEnterForeground();
    EXPECT_TRUE(view("b")->capture()->running());

    // Closing another view leaves it the view last started: the camera still stops in the background.
    act(*main, "close", { "a" });
    EXPECT_EQ(barcode->curScanWidget(), view("b"));
    barcode->onAppEnterBackground();
    EXPECT_FALSE(view("b")->capture()->running());
    barcode->onAppEnterForeground();
    EXPECT_TRUE(view("b")->capture()->running());

    // Cancel clears the view last started.
    act(*main, "cancel", { "b" });
    EXPECT_FALSE(barcode->curScanWidget());
    // Restarted with no options at all.
    act(*main, "start", { "b", Value() });
    barcode->onAppEnterBackground();
    // A view that stops scanning while in the background is not resumed in the foreground.
    view("b")->setScaning(false);
    barcode->onAppEnterForeground();
    EXPECT_FALSE(view("b")->capture()->running()) << "no longer scanning: not resumed";
}

TEST_F(BarcodePlugin, StyleFlashAndResize)
{
    auto main = app.mainFrame();
    create(*main, "v", "cb");
    // setStyle parses the colour into the overlay's style, leaves the scan bar colour unset and
    // stores the raw option.
    act(*main, "setStyle", { "v", Value::dictionary({ { "frameColor", "#0000ff" } }) });
    auto overlay = view("v")->overlayView();
    ASSERT_TRUE(overlay->style()->frameColor());
    EXPECT_EQ(overlay->style()->frameColor()->blue(), 1);
    EXPECT_FALSE(overlay->style()->scanbarColor()) << "red";
    EXPECT_EQ(view("v")->options().find("frameColor")->asString(), "#0000ff");
    act(*main, "setFlash", { "v", true });
    EXPECT_TRUE(view("v")->capture()->torch());
    // A string is not a number, so the torch keeps its state; 0 turns it off.
    act(*main, "setFlash", { "v", "on" });
    EXPECT_TRUE(view("v")->capture()->torch()) << "not a number: unchanged";
    act(*main, "setFlash", { "v", 0 });
    EXPECT_FALSE(view("v")->capture()->torch());
    // resize takes only a rectangle and applies it to the view last started, so before any start
    // nothing changes.
    act(*main, "resize", { Value::array({ 0, 0, 100, 100 }) });
    EXPECT_EQ(view("v")->frame().size.width, 320) << "no view started yet";
    act(*main, "start", { "v", Value::dictionary({ { "sound", "none" } }) });
    act(*main, "resize", { Value::array({ 0, 0, 100, 100 }) });
    EXPECT_EQ(view("v")->frame().size.width, 100);
}


// A view left for the windows plugin belongs to no page: it reports to every listening page
// whichever page made it, and to none once they are gone.
TEST_F(BarcodePlugin, AViewPlacedByOnePageReportsToBothListenersAndToNeitherOnceBothAreGone)
{
    // The maker places the view through its styles (top), so it stays unplaced and belongs to no
    // page; two other pages listen on it.
    auto maker = app.mainFrame();
    auto first = app.openFrame("");
    auto second = app.openFrame("");
    create(*maker, "v", "made", Value::dictionary({ { "top", 10 } }));
    act(*first, "addCallBack", { "v", "first" });
    act(*second, "addCallBack", { "v", "second" });
    auto window = objc::make<uikit::UIView>();
    // A bare UIView stands in for the windows plugin's window, giving the view a superview so it
    // can capture.
    window->addSubview(view("v"));
    auto const start = [&](TMBCoreAppFrame& frame) {
        act(frame, "start", { "v", Value::dictionary({ { "sound", "none" } }) });
        frames();
    };

    start(*maker);
    app.app()->appWindow()->closeFrame(maker, TMBFrameAnimation {});
    app.runUntilIdle();
    start(*first);
    app.app()->appWindow()->closeFrame(first, TMBFrameAnimation {});
    app.app()->appWindow()->closeFrame(second, TMBFrameAnimation {});
    app.runUntilIdle();
    auto last = app.openFrame("");
    start(*last);

    // The first and second pages each heard the maker's start and the first page's start, two
    // answers each, before they closed.
    EXPECT_EQ(answers(*first, "first").size(), 2u);
    EXPECT_EQ(answers(*second, "second").size(), 2u);
    auto const kept = plugin(*last)->view("v");
    ASSERT_TRUE(kept) << "it stays until closed or the app ends";
    // The last page added no listener, so it has none and receives nothing.
    EXPECT_TRUE(plugin(*last)->listenersOf("v").empty());
    EXPECT_EQ(app.recorder().resultsFor(last->frameID(), "made").size(), 0u);
    EXPECT_FALSE(kept->scaning()) << "it saw the code";
}

}
