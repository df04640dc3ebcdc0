// The video page component in a page instance whose root view lies in the key window: its
// events, exports, sources and poster, attribute changes, its cover child in full screen, and
// its end, in full screen too.

#include "tests/media/playback/video/video_fixture.h"

#include "media/playback/player_views/wx_player_views.h"
#include "media/playback/video_component/tg_wx_video_component.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/registry.h"
#include "platform/objc/send.h"
#include "platform/uikit/ui_view_controller.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/engine/tmb_core_settings.h"
#include "runtime/page/export_table.h"
#include "runtime/page/qn_kavo_instance.h"
#include "runtime/page/recording_page_channel.h"

#include <algorithm>
#include <fstream>
#include <memory>

namespace videotest {

// Rotates as the shell's root controller does: not while the engine holds the rotation lock,
// and only to what the engine's settings allow.
class LockedRotation : public uikit::UIViewController {
    // Registered by the last test, just before it becomes the window's root controller.
    OBJC_CLASS(LockedRotation, uikit::UIViewController)
public:
    // No selectors to add, since both rotation rules are C++ overrides.
    static void defineMethods(objc::ClassBuilder<LockedRotation>&) { }
    LockedRotation() = default;
    // While the engine's lock is held, the interface does not turn by itself. So in the last
    // tests, a turn back to portrait cannot come from autorotation.
    bool shouldAutorotate() const override { return !TMBCore::Instance()->isScreenLocked(); }
    uikit::NSUInteger supportedInterfaceOrientations() const override
    {
        return TMBCore::Instance()->settings()->supportedInterfaceOrientations();
    }
};

}

OBJC_DEFINE_CLASS(videotest::LockedRotation)

namespace videotest {
namespace {

using Event = runtime::RecordingPageChannel::ComponentEvent;
using runtime::PageElement;

// Each test has one page instance whose root view fills the key window, so full-screen sizes equal
// the window's. Its recording channel keeps every component event the page is sent, in order.
class VideoComponent : public VideoFixture {
protected:
    VideoComponent()
    {
        runtime::PageFrameworkRegistry registry;
        // Only "video" maps to the player component. "u-scalable" and "other" are plain
        // components, used as its children and as a sibling.
        registry.registerComponent("video", "TGWXVideoComponent");
        registry.registerComponent("u-scalable", "WXComponent");
        registry.registerComponent("other", "WXComponent");
        instance = QNKavoInstance::create("page", registry, channel);
        instance->rootView()->setFrame(window->bounds());
        window->addSubview(instance->rootView());
    }
    // The instance is destroyed in the destructor body, so its components go before the fixture's
    // members and the app.
    ~VideoComponent() override { instance->destroyInstance(); }

    // Every component is placed under the ref "v", which call, updateAttributes and removeElement
    // all name. Placing a second one needs the first removed.
    Ref<TGWXVideoComponent> place(Value attributes, std::vector<std::string> events = {}, std::vector<PageElement> children = {},
        Value styles = {})
    {
        auto made = instance->createComponent({ "v", "video", std::move(styles), std::move(attributes), std::move(events), std::move(children) });
        EXPECT_TRUE(made) << made.error().description();
        // Work the component queued on creation runs here, so its player view exists by the time
        // the test reads it.
        app.runUntilIdle();
        return made ? objc::ref_cast<TGWXVideoComponent>(*made) : nullptr;
    }
    void call(std::string const& method, Value::Array arguments = {})
    {
        // Methods are called by their export names without the trailing colon seen in the export
        // table.
        auto answer = instance->callComponentMethod("v", method, arguments);
        EXPECT_TRUE(answer) << method << ": " << answer.error().description();
    }
    // The events the page heard, names only.
    std::vector<std::string> heard()
    {
        std::vector<std::string> names;
        for (auto const& event : channel->componentEvents())
            names.push_back(event.type);
        return names;
    }
    std::size_t count(std::string const& type)
    {
        auto const names = heard();
        return std::size_t(std::count(names.begin(), names.end(), type));
    }
    // The clip as a page names it, beside the page.
    std::string source()
    {
        clip("two.mp4");
        return "./two.mp4";
    }
    Ref<WXH5VideoPlayView> player(TGWXVideoComponent& component) { return component.videoContext()->videoPlayView(); }
    // A file in the app's documents.
    std::filesystem::path document(std::string const& name)
    {
        auto const path = std::filesystem::path(app.app()->appInfo()->documentPath()) / name;
        std::filesystem::create_directories(path.parent_path());
        // The text is no video; the tests only need the file to exist for source mapping.
        std::ofstream(path) << "a movie";
        return path;
    }

    // Declared before instance, so it exists when the constructor hands it to the page.
    std::shared_ptr<runtime::RecordingPageChannel> const channel = std::make_shared<runtime::RecordingPageChannel>();
    Ref<QNKavoInstance> instance;
};

TEST_F(VideoComponent, EventsReachThePageOnlyWhileItListensAndPlayCarriesAnEmptyDictionary)
{
    // Only "play" is listened for at first, so the pause that follows must not reach the page.
    auto component = place(Value::dictionary({ { "src", source() } }), { "play" });
    auto v = player(*component);
    call("play");
    call("pause");
    app.runUntilIdle();
    ASSERT_EQ(channel->componentEvents().size(), 1u);
    EXPECT_EQ(channel->componentEvents().front(), (Event { "v", "play", Value::Dictionary {} }));

    ASSERT_TRUE(instance->addEvent("v", "timeupdate"));
    call("play");
    // Waits on the loop until playback starts, then moves the virtual clock, which is what
    // produces time updates.
    ASSERT_TRUE(runUntil([&] { return v->videoPlayer()->isPlaying(); }));
    loop.advance(0.5);
    app.runUntilIdle();
    auto const updates = count("timeupdate");
    EXPECT_GT(updates, 0u);
    ASSERT_TRUE(instance->removeEvent("v", "timeupdate"));
    // With the listener removed, a further half second adds no updates.
    loop.advance(0.5);
    app.runUntilIdle();
    EXPECT_EQ(count("timeupdate"), updates);

    // The flag counts when the event is delivered, not when it was posted.
    call("pause");
    call("play");
    // The pause is dropped because nobody listens for it. This play is posted while still listened
    // for but removed before delivery, so the count stays at the 2 from the earlier plays.
    ASSERT_TRUE(instance->removeEvent("v", "play"));
    app.runUntilIdle();
    EXPECT_EQ(count("play"), 2u);
    EXPECT_EQ(count("pause"), 0u);

    // A name outside the ten is neither listened to nor fired, whatever the page asks.
    ASSERT_TRUE(instance->addEvent("v", "seeking"));
    EXPECT_FALSE(component->listensTo("seeking"));
    auto const before = channel->componentEvents().size();
    component->sendEvent("seeking", nullptr);
    app.runUntilIdle();
    EXPECT_EQ(channel->componentEvents().size(), before);
}

TEST_F(VideoComponent, ExportsFiftyOneToSixtyAllAsynchronous)
{
    char const* const expected[] = { "play", "pause", "stop", "playbackRate:", "seek:", "sendDanmu:", "requestFullScreen:",
        "exitFullScreen", "hideStatusBar", "showStatusBar" };
    auto* cls = TGWXVideoComponent::staticClass();
    // Export i is numbered 51 + i, so "seek:" is 55. None has a synchronous twin, and the table's
    // size rules out any other exports.
    for (unsigned i = 0; i < std::size(expected); ++i) {
        std::string const number = std::to_string(51 + i);
        EXPECT_EQ(objc::sendClass<std::string>("TGWXVideoComponent", objc::Sel("wx_export_method_" + number)), expected[i]) << number;
        EXPECT_FALSE(cls->metaclass()->instancesRespondToSelector(objc::Sel("wx_export_method_sync_" + number))) << number;
    }
    EXPECT_EQ(runtime::ExportTable::of(cls).size(), std::size(expected));
}

TEST_F(VideoComponent, LocalSourcesNamingAnExistingFileBecomeFileURLsAndOthersStayAsTheyAre)
{
    auto component = place(Value::dictionary({}));
    auto const movie = document("a.mp4");
    clip("two.mp4");
    // A path is mapped only when it names an existing file under the documents (by "_doc/" or an
    // absolute path) or under www (by "./"). A missing document, remote and bare relative names,
    // absolute paths elsewhere and "../" climbs come back unchanged, whether or not such a file
    // exists.
    struct Case {
        std::string source;
        std::string expected;
    } const cases[] = {
        { "_doc/a.mp4", foundation::NSURL::fileURLWithPath(movie.string())->absoluteString() },
        { "_doc/missing.mp4", "_doc/missing.mp4" },
        { "https://example.com/v.mp4", "https://example.com/v.mp4" },
        { "static/v.mp4", "static/v.mp4" },
        { "./two.mp4", foundation::NSURL::fileURLWithPath((www() / "two.mp4").string())->absoluteString() },
        { movie.string(), foundation::NSURL::fileURLWithPath(movie.string())->absoluteString() },
        { "/etc/hostname", "/etc/hostname" },
        { "../../../etc/hostname", "../../../etc/hostname" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(component->convertVideoUrlString(c.source), c.expected) << c.source;
}

TEST_F(VideoComponent, TheRecordTakesTheMappedSourceAndPoster)
{
    auto const movie = document("a.mp4");
    // The _doc source becomes a file URL, the remote poster stays as it is, and showLoading false
    // reaches the record.
    auto web = place(Value::dictionary({ { "src", "_doc/a.mp4" }, { "poster", "https://example.com/p.png" }, { "showLoading", false } }));
    EXPECT_EQ(web->setting()->url, foundation::NSURL::fileURLWithPath(movie.string())->absoluteString());
    EXPECT_EQ(web->setting()->poster, "https://example.com/p.png");
    EXPECT_FALSE(web->setting()->isShowLoading);
    // Removed so the next placement can reuse the ref "v".
    ASSERT_TRUE(instance->removeElement("v"));

    // Unlike a source, a _doc poster becomes a plain path and needs no file: p.png was never
    // written.
    auto local = place(Value::dictionary({ { "poster", "_doc/p.png" } }));
    EXPECT_EQ(local->setting()->poster, (std::filesystem::path(app.app()->appInfo()->documentPath()) / "p.png").string());
}

TEST_F(VideoComponent, SeeksAndRatesBelowZeroOrOfNoNumberDoNothing)
{
    auto component = place(Value::dictionary({ { "src", source() } }));
    auto v = player(*component);
    // Negative, missing and non-number positions are refused, while 0 is accepted and kept as a
    // deferred seek.
    call("seek", { -1 });
    EXPECT_FALSE(v->hasDeferredSeek());
    call("seek", {});
    EXPECT_FALSE(v->hasDeferredSeek());
    call("seek", { Value::dictionary({ { "at", 1 } }) });
    EXPECT_FALSE(v->hasDeferredSeek());
    call("seek", { 0 });
    EXPECT_TRUE(v->hasDeferredSeek());
    // A negative rate leaves the default of 1.
    call("playbackRate", { -1 });
    EXPECT_EQ(v->videoPlayer()->playbackRate(), 1);
    call("playbackRate", { 2 });
    EXPECT_EQ(v->videoPlayer()->playbackRate(), 2);
}

TEST_F(VideoComponent, RequestFullScreenWithoutADirectionEntersLandscapeRightAndASecondCallLeaves)
{
    auto component = place(Value::dictionary({}), { "fullscreenchange" });
    auto v = player(*component);
    // Hiding the status bar outside full screen must not switch the engine into full screen.
    call("hideStatusBar");
    EXPECT_FALSE(TMBCore::isFullScreen()) << "outside full screen the status bar is left alone";

    // An empty dictionary has no direction, so the view enters landscape right and moves from its
    // component to the key window.
    call("requestFullScreen", { Value::Dictionary {} });
    EXPECT_TRUE(v->isFullScreen());
    EXPECT_EQ(v->oldinterfaceOrientation(), uikit::UIInterfaceOrientationLandscapeRight);
    EXPECT_EQ(v->superview(), window);
    // The engine reports full screen only after the clock moves on. From then on, the status-bar
    // calls switch it both ways.
    loop.advance(0.31);
    app.runUntilIdle();
    EXPECT_TRUE(TMBCore::isFullScreen());
    call("showStatusBar");
    EXPECT_FALSE(TMBCore::isFullScreen());
    call("hideStatusBar");
    EXPECT_TRUE(TMBCore::isFullScreen());

    // A second request leaves full screen, even though its argument is no dictionary.
    call("requestFullScreen", { "not a dictionary" });
    loop.advance(0.31);
    app.runUntilIdle();
    EXPECT_FALSE(v->isFullScreen());
    EXPECT_EQ(v->superview(), component->view());
    EXPECT_FALSE(TMBCore::isFullScreen());
    EXPECT_FALSE(TMBCore::Instance()->isScreenLocked());
    // Two events, one per change, with direction horizontal on entry and vertical on leaving.
    ASSERT_EQ(channel->componentEvents().size(), 2u);
    EXPECT_EQ(channel->componentEvents()[0].params, Value::dictionary({ { "detail", Value::dictionary({ { "fullScreen", true }, { "direction", "horizontal" } }) } }));
    EXPECT_EQ(channel->componentEvents()[1].params, Value::dictionary({ { "detail", Value::dictionary({ { "fullScreen", false }, { "direction", "vertical" } }) } }));
}

TEST_F(VideoComponent, TheCoverTakesTheScreenInFullScreenAndItsSizeBackAfterAndOtherChildrenAreNotShown)
{
    // Only the "u-scalable" child becomes the cover; "aside" never gets a view.
    auto component = place(Value::dictionary({}), {},
        { PageElement { "cover", "u-scalable", Value::dictionary({ { "backgroundColor", "#00ff00" } }), {}, {}, {} },
            PageElement { "aside", "other", {}, {}, {}, {} } });
    auto cover = instance->componentForRef("cover");
    auto aside = instance->componentForRef("aside");
    auto v = player(*component);
    // 300 × 225 is the component's laid-out size with no styles, and the cover takes the same
    // size.
    ASSERT_EQ(component->calculatedFrame().size, (CGSize { 300, 225 }));
    EXPECT_EQ(component->subCoverView(), cover);
    EXPECT_EQ(component->initViewSize(), (CGSize { 300, 225 }));
    EXPECT_EQ(cover->view()->superview(), v);
    // The cover sits on top of the player view's subviews.
    EXPECT_EQ(v->subviews().back(), cover->view());
    EXPECT_EQ(cover->calculatedFrame().size, (CGSize { 300, 225 }));
    EXPECT_FALSE(aside->isViewLoaded());

    struct Case {
        long direction;
        CGSize fullScreen;
    } const cases[] = { { 0, { 390, 844 } }, { 90, { 844, 390 } } };
    // Direction 0 gives the portrait window of 390 × 844, and 90 its landscape turn of 844 × 390.
    // The cover takes that size inside the player and returns to 300 × 225 after exit.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.direction);
        call("requestFullScreen", { Value::dictionary({ { "direction", c.direction } }) });
        app.runUntilIdle();
        EXPECT_EQ(cover->calculatedFrame().size, c.fullScreen);
        EXPECT_EQ(cover->view()->superview(), v);
        EXPECT_EQ(v->superview(), window);
        // The clock moves on before exit so the entry's timed steps are done, and again after so
        // the exit's are.
        loop.advance(0.31);
        call("exitFullScreen");
        loop.advance(0.31);
        app.runUntilIdle();
        EXPECT_EQ(cover->calculatedFrame().size, (CGSize { 300, 225 }));
        EXPECT_EQ(v->superview(), component->view());
    }
}

TEST_F(VideoComponent, AttributeChangesReachThePlayerUnderCamelCaseKeys)
{
    auto component = place(Value::dictionary({ { "enableDanmu", true } }));
    auto v = player(*component);
    call("sendDanmu", { Value::dictionary({ { "text", "hi" } }) });
    // An empty danmuList attribute clears the comment that sendDanmu added.
    ASSERT_EQ(v->dumaLists().size(), 1u);
    ASSERT_TRUE(instance->updateAttributes("v", Value::dictionary({ { "danmuList", Value::Array {} } })));
    EXPECT_TRUE(v->dumaLists().empty());

    // Kebab-case keys are ignored here; only "showProgress" hides the slider, and the string
    // "false" counts as false. Direction 90 is stored as 1.
    ASSERT_TRUE(instance->updateAttributes("v", Value::dictionary({ { "show-progress", false } })));
    EXPECT_FALSE(v->slider()->isHidden());
    ASSERT_TRUE(instance->updateAttributes("v", Value::dictionary({ { "showProgress", "false" }, { "direction", 90 } })));
    EXPECT_TRUE(v->slider()->isHidden());
    EXPECT_EQ(v->setting()->direction, 1);

    auto const movie = document("b.mp4");
    // A later src is mapped the same way as the first.
    ASSERT_TRUE(instance->updateAttributes("v", Value::dictionary({ { "src", "_doc/b.mp4" } })));
    EXPECT_EQ(v->setting()->url, foundation::NSURL::fileURLWithPath(movie.string())->absoluteString());
}

TEST_F(VideoComponent, ATapIsAClickOfThePage)
{
    auto component = place(Value::dictionary({}), { "click", "controlstoggle" });
    // One tap sends click first, then controlstoggle.
    player(*component)->tapGesture()->tap({ 100, 50 });
    app.runUntilIdle();
    EXPECT_EQ(heard(), (std::vector<std::string> { "click", "controlstoggle" }));
}

TEST_F(VideoComponent, ThePlayerKeepsTheScreenWhenThePageIsLaidOutInFullScreenAndTheContainerItsPlace)
{
    // A sibling is placed first, so the container has something before it and its place among the
    // root's subviews can be checked.
    ASSERT_TRUE(instance->createComponent({ "before", "other", {}, {}, {}, {} }));
    auto component = place(Value::dictionary({}));
    auto v = player(*component);
    auto container = component->view();
    call("requestFullScreen", { Value::dictionary({ { "direction", 0 } }) });
    // Layout during full screen resizes only the container; the player keeps the window's size.
    ASSERT_TRUE(instance->updateStyles("v", Value::dictionary({ { "width", 200 } })));
    app.runUntilIdle();
    EXPECT_EQ(v->bounds().size, window->bounds().size);
    EXPECT_EQ(container->frame().size.width, 200);

    loop.advance(0.31);
    call("exitFullScreen");
    loop.advance(0.31);
    // After exit, the player fills the container again and the container is last among the root
    // view's subviews.
    EXPECT_EQ(v->frame(), container->bounds());
    EXPECT_EQ(instance->rootView()->subviews().back(), container);
}

TEST_F(VideoComponent, BothPlayersAtOnceUseTheirOwnPanels)
{
    auto component = place(Value::dictionary({}));
    auto script = create("native", Value::dictionary({ { "src", clip("two.mp4") } }));
    auto page = player(*component);
    // The page player and the script player each have their own shared volume and brightness
    // panels.
    EXPECT_NE(Ref<H5VideoVolumeView>(WXH5VideoVolumeView::sharedView()), H5VideoVolumeView::sharedView());
    EXPECT_NE(Ref<H5VideoBrightnessView>(WXH5VideoBrightnessView::sharedView()), H5VideoBrightnessView::sharedView());

    // In full screen, each player gets only its own panels.
    call("requestFullScreen", { Value::dictionary({ { "direction", 0 } }) });
    EXPECT_EQ(WXH5VideoVolumeView::sharedView()->superview(), page);
    EXPECT_EQ(WXH5VideoBrightnessView::sharedView()->superview(), page);
    EXPECT_NE(H5VideoVolumeView::sharedView()->superview(), page);
    loop.advance(0.31);
    call("exitFullScreen");
    loop.advance(0.31);

    act("requestFullScreen", "native", 0);
    auto shown = script->videoPlayView()->playView();
    EXPECT_EQ(H5VideoVolumeView::sharedView()->superview(), shown);
    EXPECT_EQ(H5VideoBrightnessView::sharedView()->superview(), shown);
    EXPECT_NE(WXH5VideoVolumeView::sharedView()->superview(), shown);
    act("exitFullScreen", "native");
    loop.advance(0.31);
}

TEST_F(VideoComponent, LeavingFullScreenFromAScriptTurnsTheInterfaceBackThoughTheLockHeldIt)
{
    // An app that allows landscape, so that the interface turns rather than the view.
    TMBCore::Instance()->settings()->setSupportOrientations(uikit::UIInterfaceOrientationMaskAllButUpsideDown);
    // Registered here because only this test uses the controller. It keeps the lock's refusal to
    // autorotate in force.
    objc::registerClass<LockedRotation>();
    window->setRootViewController(objc::make<LockedRotation>());
    auto component = place(Value::dictionary({}));
    auto script = create("native", Value::dictionary({ { "src", clip("two.mp4") } }));
    // The status bar's orientation shows which way the interface turned.
    auto statusBar = [] { return uikit::UIApplication::sharedApplication()->statusBarOrientation(); };

    call("requestFullScreen", { Value::Dictionary {} });
    loop.advance(0.31);
    ASSERT_EQ(statusBar(), uikit::UIInterfaceOrientationLandscapeRight);
    // Exit turns the interface back to portrait even though the root controller refuses to rotate
    // while the lock is held. The screen's bounds are portrait again too.
    call("exitFullScreen");
    loop.advance(0.31);
    EXPECT_EQ(statusBar(), uikit::UIInterfaceOrientationPortrait);
    EXPECT_EQ(uikit::UIScreen::mainScreen()->bounds().size, (CGSize { 390, 844 }));

    // A script's direction 90 turns the interface to landscape left, unlike the page's default of
    // landscape right.
    act("requestFullScreen", "native", 90);
    loop.advance(0.31);
    ASSERT_EQ(statusBar(), uikit::UIInterfaceOrientationLandscapeLeft);
    act("exitFullScreen", "native");
    loop.advance(0.31);
    EXPECT_EQ(statusBar(), uikit::UIInterfaceOrientationPortrait);
}

TEST_F(VideoComponent, AComponentReleasedInFullScreenGivesTheEngineBack)
{
    // Kept to check that leaving full screen gives back the app's own orientations.
    unsigned long const configured = TMBCore::Instance()->settings()->supportedInterfaceOrientations();
    auto component = place(Value::dictionary({}), { "fullscreenchange" });
    // Weak, so the test can see the player view released.
    Weak<WXH5VideoPlayView> v(player(*component));
    call("requestFullScreen", { Value::dictionary({ { "direction", 90 } }) });
    loop.advance(0.31);
    app.runUntilIdle();
    ASSERT_TRUE(TMBCore::isFullScreen());
    ASSERT_TRUE(TMBCore::Instance()->isScreenLocked());
    // The test's own reference is dropped and the element removed while still in full screen.
    component = nullptr;
    ASSERT_TRUE(instance->removeElement("v"));
    loop.advance(0.5);
    app.runUntilIdle();
    // Within half a second the view is gone and the engine is unlocked and out of full screen,
    // with its orientations restored and the status bar in portrait. Only the entry's event was
    // heard.
    EXPECT_EQ(v.lock(), nullptr);
    EXPECT_FALSE(TMBCore::isFullScreen());
    EXPECT_FALSE(TMBCore::Instance()->isScreenLocked());
    EXPECT_EQ(TMBCore::Instance()->settings()->supportedInterfaceOrientations(), configured);
    EXPECT_EQ(uikit::UIApplication::sharedApplication()->statusBarOrientation(), uikit::UIInterfaceOrientationPortrait);
    EXPECT_EQ(heard(), (std::vector<std::string> { "fullscreenchange" })) << "the page hears no more of a removed element";
}

TEST_F(VideoComponent, WorkQueuedByAPlayerReachesItOnlyWhileItLives)
{
    auto component = place(Value::dictionary({}), { "fullscreenchange", "controlstoggle" });
    Weak<WXH5VideoPlayView> v(player(*component));
    call("requestFullScreen", { Value::dictionary({ { "direction", 0 } }) });
    component = nullptr;
    ASSERT_TRUE(instance->removeElement("v"));
    // The entry's report, the bars' hiding and the turn's end were still to come.
    loop.advance(10);
    app.runUntilIdle();
    EXPECT_EQ(v.lock(), nullptr);
    EXPECT_TRUE(heard().empty());
    EXPECT_FALSE(TMBCore::isFullScreen());
    EXPECT_FALSE(TMBCore::Instance()->isScreenLocked());
}

}
}
