// The two front ends' player views side by side: one table of what the page component's view
// does its own way, every row run against the one player view through the script front end's
// view and through the page's.

#include "tests/media/playback/video/video_fixture.h"

#include "media/playback/player_views/wx_player_views.h"
#include "media/playback/video/h5_video_play_view_delegate.h"
#include "media/playback/video/wx_h5_video_play_view.h"
#include "media/playback/video/wx_h5_video_play_view_delegate.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "platform/uikit/ui_pan_gesture_recognizer.h"
#include "platform/uikit/ui_scroll_view.h"

#include <cmath>
#include <tuple>

namespace videotest {

// Every report of a player view, by selector, in order.
class ReportRecorder : public NSObject {
    OBJC_CLASS(ReportRecorder, NSObject)
public:
    // Each selector is bound to a member that records only the selector's name. The full-screen
    // exit is bound in the subclasses because the two front ends expect different return types.
    static void defineMethods(objc::ClassBuilder<ReportRecorder>& b)
    {
        b.method(h5video::kEnterFullScreen, &ReportRecorder::enter);
        b.method(wxh5video::kEnterFullScreenNoDelay, &ReportRecorder::enterNoDelay);
        b.method(wxh5video::kExitFullScreenNoDelay, &ReportRecorder::exitNoDelay);
        b.method(h5video::kClickFullScreen, &ReportRecorder::clickFullScreen);
        b.method(h5video::kControlsToggle, &ReportRecorder::controlsToggle);
        b.method(wxh5video::kClick, &ReportRecorder::click);
    }

    // Arguments are ignored; only the order of selectors is kept.
    void enter(Ref<NSObject>, long) { reports.push_back(h5video::kEnterFullScreen); }
    void enterNoDelay(Ref<NSObject>, long) { reports.push_back(wxh5video::kEnterFullScreenNoDelay); }
    void exitNoDelay(Ref<NSObject>, long) { reports.push_back(wxh5video::kExitFullScreenNoDelay); }
    void clickFullScreen(Ref<NSObject>) { reports.push_back(h5video::kClickFullScreen); }
    void controlsToggle(Ref<NSObject>) { reports.push_back(h5video::kControlsToggle); }
    void click() { reports.push_back(wxh5video::kClick); }

    // Leaving full screen puts the view back here, as a context does.
    void putBack(Ref<NSObject> view)
    {
        reports.push_back(h5video::kExitFullScreen);
        // The container is held weakly. The view goes back only while the container still exists,
        // and addSubview puts it last among the container's subviews.
        if (auto home = container.lock())
            home->addSubview(objc::ref_cast<uikit::UIView>(view));
    }

    std::vector<std::string> reports;
    Weak<uikit::UIView> container;
};

class ScriptReportRecorder : public ReportRecorder {
    OBJC_CLASS(ScriptReportRecorder, ReportRecorder)
public:
    static void defineMethods(objc::ClassBuilder<ScriptReportRecorder>& b)
    {
        b.method(h5video::kExitFullScreen, &ScriptReportRecorder::exit);
    }
    void exit(Ref<NSObject> view) { putBack(view); }
};

// The page component's context answers where the container goes: first.
class PageReportRecorder : public ReportRecorder {
    OBJC_CLASS(PageReportRecorder, ReportRecorder)
public:
    static void defineMethods(objc::ClassBuilder<PageReportRecorder>& b)
    {
        b.method(h5video::kExitFullScreen, &PageReportRecorder::exit);
    }
    // The 0 returned is the index the container takes among its superview's subviews. This is why
    // the page row below finds the container at place 0.
    long exit(Ref<NSObject> view)
    {
        putBack(view);
        return 0;
    }
};

}

OBJC_DEFINE_CLASS(videotest::ReportRecorder)
OBJC_DEFINE_CLASS(videotest::ScriptReportRecorder)
OBJC_DEFINE_CLASS(videotest::PageReportRecorder)

namespace videotest {
namespace {

using namespace uikit;

// Maps each front end's view type to its setting, its recorder, its volume view and its key case.
// It also gives how that view is built and how its player view is reached.
template<class View>
struct Front;

template<>
struct Front<H5VideoPlayView> {
    using Setting = H5VideoPlaySetting;
    using Recorder = ScriptReportRecorder;
    using VolumeView = H5VideoVolumeView;
    static constexpr OptionKeys kKeys = OptionKeys::kebabCase;
    // The script front end plays the path exactly as given.
    static std::string source(std::string const& file) { return file; }
    static Ref<H5VideoPlayView> make(Ref<Setting> setting, CGRect frame)
    {
        return objc::make<H5VideoPlayView>()->initWithFrame(frame, std::move(setting), {});
    }
    // The script front end's view wraps a player view, which is reached through playView().
    static Ref<VideoPlayView> playView(H5VideoPlayView& front) { return front.playView(); }
};

template<>
struct Front<WXH5VideoPlayView> {
    using Setting = WXH5VideoPlaySetting;
    using Recorder = PageReportRecorder;
    using VolumeView = WXH5VideoVolumeView;
    static constexpr OptionKeys kKeys = OptionKeys::camelCase;
    // The page front end plays the file URL string made from the path.
    static std::string source(std::string const& file) { return foundation::NSURL::fileURLWithPath(file)->absoluteString(); }
    static Ref<WXH5VideoPlayView> make(Ref<Setting> setting, CGRect frame)
    {
        auto view = objc::make<WXH5VideoPlayView>();
        // This view is built by creatWithFrame after allocation, so the same object is returned
        // afterwards.
        view->creatWithFrame(frame, std::move(setting), nullptr);
        return view;
    }
    // The page front end's view is itself the player view.
    static Ref<VideoPlayView> playView(WXH5VideoPlayView& front) { return Ref<VideoPlayView>(&front); }
};

// Rounds to three decimals. For example, the float 0.4f widened to double, 0.4000000059604645,
// becomes 0.4, so float volumes compare as written.
double rounded(double value) { return std::round(value * 1000) / 1000; }

Value texts(std::vector<std::string> const& list)
{
    Value::Array array;
    for (auto const& text : list)
        array.push_back(text);
    return Value(array);
}

class Variants : public VideoFixture {
protected:
    // The recorder classes are registered before any bench makes one.
    Variants()
    {
        objc::registerClass<ReportRecorder>();
        objc::registerClass<ScriptReportRecorder>();
        objc::registerClass<PageReportRecorder>();
    }

public:
    // One front end's views for one row.
    template<class View>
    struct Bench {
        using Setting = typename Front<View>::Setting;

        explicit Bench(Variants& fixture) : test(fixture) { }
        // Destroys every view the bench made. It then moves the loop by a second and runs until
        // idle, so delayed work from one row ends before the next bench starts.
        ~Bench()
        {
            for (auto const& view : made)
                view->destroy();
            test.loop.advance(1);
            test.app.runUntilIdle();
        }

        // The player view of a front end's view of the options, whose keys are given in kebab
        // case and reach the view in its front end's case. Its placed view is the front end's.
        Ref<VideoPlayView> view(Value::Dictionary options = {})
        {
            Value::Dictionary keyed;
            // Each kebab-case key is rewritten into the front end's case, for example
            // "show-mute-btn" for the page's camel case.
            for (auto const& [key, value] : options)
                keyed.set(optionKey(key, Front<View>::kKeys), value);
            // Every view is 320 by 180 at the origin, and its delegate is the bench's recorder.
            auto made = Front<View>::make(Setting::initWithOptions(Value(keyed)), { { 0, 0 }, { 320, 180 } });
            made->setDelegate(recorder);
            this->made.push_back(made);
            return Front<View>::playView(*made);
        }
        // A record reads the options untranslated, so a row can feed both key forms at once.
        Ref<Setting> record(Value options) { return Setting::initWithOptions(options); }
        Ref<H5VideoVolumeView> volumePanel() { return Front<View>::VolumeView::sharedView(); }
        // A clip's file, as a path and as the front end plays it: a path beginning with "/" for the
        // script's view, the file URL the component makes for the page's.
        std::string clipFile()
        {
            // Has the fixture place "two.mp4" in the served folder, then gives its full path.
            test.clip("two.mp4");
            return (test.www() / "two.mp4").string();
        }
        std::string clip() { return Front<View>::source(clipFile()); }
        void advance(double seconds) { test.loop.advance(seconds); }
        bool runUntil(std::function<bool()> const& done) { return test.runUntil(done); }
        // Returns the reports heard since the last call and clears them, so each call sees only
        // new ones.
        Value reports()
        {
            auto const heard = texts(recorder->reports);
            recorder->reports.clear();
            return heard;
        }

        Variants& test;
        // Each bench gets its own recorder, so reports never cross between the two front ends.
        Ref<typename Front<View>::Recorder> recorder = objc::make<typename Front<View>::Recorder>();
        std::vector<Ref<View>> made;
    };

protected:
    // Runs the row against the script front end's bench, then the page's. Each bench has its own
    // scope, so the first is torn down before the second is built.
    template<class Row>
    void check(Row const& row)
    {
        {
            Bench<H5VideoPlayView> bench(*this);
            EXPECT_EQ(row.run(bench), row.script) << row.what << ", the script front end's view";
        }
        {
            Bench<WXH5VideoPlayView> bench(*this);
            EXPECT_EQ(row.run(bench), row.page) << row.what << ", the page component's view";
        }
    }
};

template<class Run>
struct Row {
    char const* what;
    Value script;
    Value page;
    Run run;
};

// Lets Row { ... } take each lambda's own type, so the rows can live together in a tuple.
template<class Run>
Row(char const*, Value, Value, Run) -> Row<Run>;

TEST_F(Variants, ThePageComponentsViewDiffersFromTheScriptFrontEndsWhereItsFrontEndDoes)
{
    auto session = avfoundation::AVAudioSession::sharedInstance();
    // A tuple holds the rows because every run is a different generic lambda. Each lambda is
    // instantiated once for each bench type.
    auto const differences = std::make_tuple(
        Row { "init leaves the loading indicator", true, false,
            [](auto& b) { return Value(objc::make<typename std::decay_t<decltype(b)>::Setting>()->isShowLoading); } },
        Row { "a record read from kebab- and camel-case keys: fit, page gesture, progress, initial time",
            Value::array({ 2, false, true, 3.0 }), Value::array({ 0, true, false, 2.0 }),
            [](auto& b) {
                // Both key forms are given. The script's record takes the kebab keys: "cover" is
                // read as 2 and the initial time as 3. The page's takes the camel keys, giving
                // page gesture on, progress off and an initial time of 2.
                auto r = b.record(Value::dictionary({ { "object-fit", "cover" }, { "pageGesture", true }, { "showProgress", false },
                    { "initialTime", 2 }, { "initial-time", 3 } }));
                return Value::array({ r->objectFit, r->isEnablePageGesture, r->isShowProgress, rounded(r->initialTime) });
            } },
        Row { "the mute button switched off with the system volume at 0.4: player volume, record", Value::array({ 1.0, true }),
            Value::array({ 0.4, false }),
            [&](auto& b) {
                // With the view muted and the system volume moved to 0.4, a tap on the mute button
                // unmutes. The script's player goes to 1.0 but its record stays muted. The page's
                // player plays at 0.4 and its record is unmuted.
                auto v = b.view({ { "src", b.clip() }, { "muted", true }, { "show-mute-btn", true } });
                session->simulateVolumeChange(0.4f);
                v->showMuteButton()->tap();
                return Value::array({ rounded(v->videoPlayer()->playbackVolume()), v->options().isMuted });
            } },
        Row { "entering full screen reports", texts({ h5video::kControlsToggle, h5video::kEnterFullScreen }),
            texts({ h5video::kControlsToggle, h5video::kControlsToggle, wxh5video::kEnterFullScreenNoDelay, h5video::kEnterFullScreen }),
            [](auto& b) {
                // 0.31 seconds lets the entry finish, so every report of entering has arrived.
                auto v = b.view();
                v->requestFullScreen(0);
                b.advance(0.31);
                return b.reports();
            } },
        Row { "a single tap in full screen reports", texts({ h5video::kClickFullScreen, h5video::kControlsToggle }),
            texts({ wxh5video::kClick, h5video::kClickFullScreen, h5video::kControlsToggle }),
            [](auto& b) {
                auto v = b.view();
                v->requestFullScreen(0);
                b.advance(0.31);
                // Drains the reports of entering, so only those of the tap are returned.
                b.reports();
                v->tapGesture()->tap({ 100, 100 });
                return b.reports();
            } },
        Row { "leaving full screen: reports, the container's place among its superview's subviews",
            Value::array({ texts({ h5video::kExitFullScreen }), 1 }),
            Value::array({ texts({ h5video::kExitFullScreen, wxh5video::kExitFullScreenNoDelay }), 0 }),
            [](auto& b) {
                // A filler view sits at index 0 of the host and the container at index 1. The
                // recorder puts the view back into that container.
                auto host = objc::make<UIView>(CGRect { { 0, 0 }, { 390, 400 } });
                auto container = objc::make<UIView>(CGRect { { 0, 0 }, { 320, 180 } });
                host->addSubview(objc::make<UIView>());
                host->addSubview(container);
                auto v = b.view();
                container->addSubview(v->placedView());
                b.recorder->container = container;
                v->requestFullScreen(0);
                b.advance(0.31);
                b.reports();
                v->exitFullScreenForjs();
                b.advance(0.31);
                // Stays at -1 if the container has left the host; otherwise it holds the
                // container's index.
                long place = -1;
                for (std::size_t i = 0; i < host->subviews().size(); ++i)
                    place = host->subviews()[i] == container ? long(i) : place;
                return Value::array({ b.reports(), place });
            } },
        Row { "a volume pan in full screen from 0.08 to 0.05: the panel shows, the player plays at", Value::array({ 0.7, 0.05 }),
            Value::array({ 0.1, 0.05 }),
            [](auto& b) {
                // Full screen is entered with the panel at 0.7 and the player at 0.08. A pan at
                // three quarters of the width moves down by 2% of the height. Both players end at
                // 0.05, while the panel reads 0.7 for the script and 0.1 for the page.
                auto v = b.view({ { "src", b.clip() }, { "show-center-play-btn", false } });
                v->requestFullScreen(0);
                b.volumePanel()->setVolume(0.7);
                v->videoPlayer()->setPlaybackVolume(0.08f);
                CGSize const size = v->bounds().size;
                pan(*v->directionGestureRecognizer(), { size.width * 0.75, size.height / 2 }, { 0, size.height * 0.02 });
                return Value::array({ rounded(b.volumePanel()->volume()), rounded(v->videoPlayer()->playbackVolume()) });
            } },
        Row { "a stream's seek before playing, once it plays, is still pending", false, true,
            [](auto& b) {
                // A stream source on the loopback address is sought to 1.5 before playing. Then a
                // playing state is simulated without real playback.
                auto v = b.view({ { "src", "rtsp://127.0.0.1:9/live" } });
                v->seek(1.5);
                v->videoPlayer()->simulatePlaybackState(movieplayer::MoviePlaybackStatePlaying);
                return Value(v->hasDeferredSeek());
            } },
        Row { "a file's seek before playing, seen at the playing state", 0.0, 1.5,
            [](auto& b) {
                // A clip is sought to 1.5 before play, and the time is read at the first playing
                // state. The script shows 0.0 and the page shows 1.5.
                auto v = b.view({ { "src", b.clip() } });
                v->seek(1.5);
                auto player = v->videoPlayer();
                double seen = -1;
                auto& center = foundation::NSNotificationCenter::defaultCenter();
                auto watch = center.addObserver(&seen, movieplayer::MoviePlayerPlaybackStateDidChangeNotification, player.get(),
                    [&](auto const&) {
                        // The first state change with the player playing is the only one kept.
                        if (player->isPlaying() && seen < 0)
                            seen = player->currentPlaybackTime();
                    });
                v->play();
                b.runUntil([&] { return seen >= 0; });
                // The observer is removed before "seen" and "player" go out of scope.
                center.removeObserver(watch);
                return Value(rounded(seen));
            } },
        Row { "a live duration of 12.7: stored, shown", Value::array({ 12.0, "00:12" }), Value::array({ 12.7, "00:12" }),
            [](auto& b) {
                auto v = b.view();
                // A duration of 12.7 is stored as 12.0 by the script and as 12.7 by the page, and
                // both show "00:12".
                v->setControlValue(12.7, "duration");
                return Value::array({ rounded(v->options().duration), v->durationLabel()->text() });
            } },
        Row { "live keys: \"show-progress\" false hides, then \"showProgress\" false, then \"loop\" as a text",
            Value::array({ true, true, false }), Value::array({ false, true, true }),
            [](auto& b) {
                auto v = b.view();
                // The script hides the slider on the kebab key and stays hidden, and it does not
                // take the text "true" as a loop. The page ignores the kebab key, hides the slider
                // on the camel key and takes the text as a loop.
                v->setControlValue(false, "show-progress");
                bool const kebab = v->slider()->isHidden();
                v->setControlValue(false, "showProgress");
                bool const camel = v->slider()->isHidden();
                v->setControlValue("true", "loop");
                return Value::array({ kebab, camel, v->options().isLoop });
            } },
        Row { "recognizing together with a scroll view's pan, a plain view's pan, a scroll view's tap",
            Value::array({ true, true, true }), Value::array({ true, false, false }),
            [](auto& b) {
                // The view's own direction recognizer is paired with a scroll view's pan, a plain
                // view's pan and a scroll view's tap.
                auto v = b.view();
                auto scroll = objc::make<UIScrollView>(CGRect { { 0, 0 }, { 390, 844 } });
                auto plain = objc::make<UIView>(CGRect { { 0, 0 }, { 390, 844 } });
                auto scrollPan = objc::make<UIPanGestureRecognizer>();
                auto plainPan = objc::make<UIPanGestureRecognizer>();
                auto scrollTap = objc::make<UITapGestureRecognizer>();
                scroll->addGestureRecognizer(scrollPan);
                plain->addGestureRecognizer(plainPan);
                scroll->addGestureRecognizer(scrollTap);
                auto own = v->directionGestureRecognizer();
                return Value::array({ v->gestureRecognizerShouldRecognizeSimultaneously(own, scrollPan),
                    v->gestureRecognizerShouldRecognizeSimultaneously(own, plainPan),
                    v->gestureRecognizerShouldRecognizeSimultaneously(own, scrollTap) });
            } },
        Row { "a tap with the bar strip 0.4 points into the view", false, true,
            [](auto& b) {
                auto v = b.view();
                // The bar strip starts at 179.6 in a view 180 tall, so 0.4 points of it lie
                // inside. A tap at (100, 50) shows the bar only for the page.
                v->bottomBarBackView()->setFrame({ { 0, 179.6 }, { 320, 44 } });
                v->tapGesture()->tap({ 100, 50 });
                return Value(v->isBarShown());
            } },
        Row { "the scheme of a source beginning with \"/\"", "file", "",
            [](auto& b) { return Value(b.view({ { "src", b.clipFile() } })->videoPlayer()->contentURL()->scheme()); } },
        Row { "an autoplaying view placed in a superview has played", false, true,
            [](auto& b) {
                // An autoplaying view placed in a superview has left its first state only for the
                // page.
                auto v = b.view({ { "src", b.clip() }, { "autoplay", true } });
                objc::make<UIView>()->addSubview(v->placedView());
                return Value(!v->isFirst());
            } },
        Row { "the bar: position text centred, slider's blue and light grey tracks", Value::array({ false, false, false }),
            Value::array({ true, true, true }), [](auto& b) {
                // Only the page's bar centres its time text and uses the blue and light grey
                // slider tracks.
                auto v = b.view();
                auto slider = v->slider();
                return Value::array({ v->playTimeLabel()->textAlignment() == NSTextAlignmentCenter,
                    slider->minimumTrackTintColor()->isEqual(UIColor::colorWithRed(0.2, 0.2, 0.8, 1).get()),
                    slider->maximumTrackTintColor()->isEqual(UIColor::lightGrayColor().get()) });
            } });
    // std::apply spreads the tuple, and the comma fold checks the rows in their written order.
    std::apply([&](auto const&... row) { (check(row), ...); }, differences);
}

// The view observes the system volume only while it has a player; tearing down removes the
// observation only where it was made, so no removal of an unregistered observer is raised.
template<class View>
void observesTheOutputVolumeOnlyWithAPlayer(typename Variants::template Bench<View>& b)
{
    // The AVAudioSession singleton is where the view's volume observation is made and checked.
    auto session = avfoundation::AVAudioSession::sharedInstance();
    // A view without a source never observes the volume, and destroying it raises nothing.
    auto without = b.view();
    EXPECT_FALSE(session->isObserved("outputVolume"));
    EXPECT_NO_THROW(without->destroy());

    // A view with a source observes the volume, and stopping it keeps the observation.
    auto with = b.view({ { "src", b.clip() } });
    EXPECT_TRUE(session->isObserved("outputVolume"));
    EXPECT_NO_THROW(with->stop());
    EXPECT_TRUE(session->isObserved("outputVolume"));
    EXPECT_NO_THROW(with->destroyPlayView());
    // A second destroyPlayView finds no observation to remove and raises nothing, and the
    // observation stays gone.
    EXPECT_NO_THROW(with->destroyPlayView());
    EXPECT_FALSE(session->isObserved("outputVolume"));
    EXPECT_NO_THROW(with->destroy());
}

TEST_F(Variants, TheOutputVolumeObservationIsRemovedOnlyWhereItWasMade)
{
    {
        // The script front end's bench has its own scope, so it is torn down before the page's
        // bench is built.
        Bench<H5VideoPlayView> bench(*this);
        observesTheOutputVolumeOnlyWithAPlayer<H5VideoPlayView>(bench);
    }
    Bench<WXH5VideoPlayView> bench(*this);
    observesTheOutputVolumeOnlyWithAPlayer<WXH5VideoPlayView>(bench);
}

}
}
