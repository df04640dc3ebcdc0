// Tables of the player view's pure rules: time texts, the pan formula, the bottom bar's layout
// with each element hidden, options changed on a live view, and a stream's time updates.

#include "tests/media/playback/video/video_fixture.h"
#include "tests/media/playback/video/view_delegate_recorder.h"

#include "platform/objc/registry.h"
#include "platform/uikit/cg_geometry.h"

#include <cmath>
#include <limits>

OBJC_DEFINE_CLASS(videotest::ViewDelegateRecorder)

namespace videotest {
namespace {

// Each case builds its own player view through makeView, so options and state from one case never
// carry into the next. The one recorder hears every view, though, which is why the stream test
// clears its updates between sources.
class ViewTables : public VideoFixture {
protected:
    ViewTables() { objc::registerClass<ViewDelegateRecorder>(); }

    // The player view of a script front end's view, which the fixture keeps.
    Ref<VideoPlayView> makeView(Value options, CGRect frame = { { 0, 0 }, { 320, 180 } })
    {
        // The setting record is built from the same options dictionary that a page would send, and
        // the delegate is the shared recorder.
        auto made = objc::make<H5VideoPlayView>()->initWithFrame(frame, H5VideoPlaySetting::initWithOptions(options), {});
        made->setDelegate(recorder);
        // Kept in fronts, so each front end lives until the fixture ends, whatever the test does
        // with the inner view it gets back.
        fronts.push_back(made);
        return made->playView();
    }

    // One recorder serves all the views this fixture makes, so its records add up across views
    // until a test clears them.
    Ref<ViewDelegateRecorder> recorder = objc::make<ViewDelegateRecorder>();
    std::vector<Ref<H5VideoPlayView>> fronts;
};

TEST_F(ViewTables, TimeTextsShowHoursOnlyWhenThereAreAny)
{
    // Minutes and seconds always take two digits; hours take none and show only when nonzero. 3723
    // s is 1 h 2 min 3 s, so "1:02:03", while 307 s is 5 min 7 s, so "05:07".
    struct Case {
        long seconds;
        char const* text;
    } const cases[] = { { 0, "00:00" }, { 59, "00:59" }, { 307, "05:07" }, { 3723, "1:02:03" }, { 3725, "1:02:05" } };
    for (auto const& c : cases)
        EXPECT_EQ(VideoPlayView::foramtStringByPosition(c.seconds), c.text) << c.seconds;
}

TEST_F(ViewTables, PanFormulaMovesByOneAndAHalfTimesTheShareAndClamps)
{
    float const nan = std::numeric_limits<float>::quiet_NaN();
    // The expected values follow old + 1.5 × delta / reference × max, clamped to [min, max]. For
    // example 10 + 1.5 × 160/320 × 100 = 85, and 0.5 − 1.5 × 18/180 × 1 = 0.35. With a NaN old
    // value the minimum stands in: 0.01 + 0.15 = 0.16.
    struct Case {
        float old, delta, reference, min, max, expected;
        char const* why;
    } const cases[] = {
        { 10, 160, 320, 0, 100, 85, "half the width on 100 s moves 75 s" },
        { 90, 160, 320, 0, 100, 100, "clamped at the end" },
        { 10, -160, 320, 0, 100, 0, "clamped at the start" },
        { 0.5, 90, 180, 0, 1, 1, "half the height raises volume by 0.75, clamped to 1" },
        { 0.5, -18, 180, 0.01f, 1, 0.35f, "brightness falls" },
        { 0.02f, -180, 180, 0.01f, 1, 0.01f, "brightness never below 0.01" },
        { 0.4f, 50, 0, 0, 1, 0.4f, "a zero reference changes nothing" },
        { 0.4f, nan, 180, 0, 1, 0.4f, "a movement that is no number changes nothing" },
        { nan, 18, 180, 0.01f, 1, 0.16f, "an old value that is no number counts from the minimum" },
    };
    for (auto const& c : cases) {
        float const got = VideoPlayView::newValue(c.old, c.delta, c.reference, c.min, c.max);
        // The result must never be NaN, whatever the input. A zero reference or a NaN movement
        // returns the old value unchanged.
        EXPECT_FALSE(std::isnan(got)) << c.why;
        EXPECT_NEAR(got, c.expected, 1e-5) << c.why;
    }
}

TEST_F(ViewTables, BottomBarLaysOutItsVisibleElementsFromBothEnds)
{
    // x of play, position text, slider, duration text, comment switch, mute, full screen; -1 hidden.
    struct Case {
        // Each x on the left is 5 past the right edge of the element before it. On the right, the
        // elements close up toward the full-screen button, and the duration label ends 5 before
        // the first one shown: 268 = 273 − 5 with only full screen, 176 = 181 − 5 with the comment
        // switch, 273 = 278 − 5 when mute is last, and 310 with nothing on the right.
        Value options;
        double play, position, durationRight, danmu, mute, full;
        char const* why;
    } const cases[] = {
        { Value::dictionary({ { "show-mute-btn", true }, { "danmu-btn", true }, { "enable-danmu", true } }), 5, 45, 176, 181, 236, 273, "everything" },
        { Value::dictionary({ { "show-play-btn", false } }), -1, 5, 268, -1, -1, 273, "no play button" },
        { Value::dictionary({ { "show-fullscreen-btn", false }, { "show-mute-btn", true } }), 5, 45, 273, -1, 278, -1, "no full-screen button" },
        { Value::dictionary({ { "show-fullscreen-btn", false } }), 5, 45, 310, -1, -1, -1, "nothing on the right" },
        { Value::dictionary({ { "danmu-btn", true } }), 5, 45, 268, -1, -1, 273, "comment switch without comments stays hidden" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.why);
        auto v = makeView(c.options);
        // A hidden element reads as −1 whatever its frame, which matches the table's marker.
        auto x = [](Ref<uikit::UIView> const& element) { return element->isHidden() ? -1.0 : element->frame().origin.x; };
        EXPECT_EQ(x(v->playAndPauseButton()), c.play);
        EXPECT_EQ(x(v->playTimeLabel()), c.position);
        EXPECT_EQ(uikit::CGRectGetMaxX(v->durationLabel()->frame()), c.durationRight);
        EXPECT_EQ(x(v->danmuSwitchView()), c.danmu);
        EXPECT_EQ(x(v->showMuteButton()), c.mute);
        EXPECT_EQ(x(v->fullScreenSwitchButton()), c.full);
        // The slider has no fixed column. It fills the gap between the position and duration
        // labels, 5 from each, so its width follows from the other elements.
        EXPECT_EQ(v->slider()->frame().origin.x, uikit::CGRectGetMaxX(v->playTimeLabel()->frame()) + 5);
        EXPECT_EQ(uikit::CGRectGetMaxX(v->slider()->frame()), v->durationLabel()->frame().origin.x - 5);
        // Hidden bars sit below the view, clipped away.
        EXPECT_EQ(v->bottomBarBackView()->frame().origin.y, 180);
        // Destroyed before the next case builds another view.
        v->destroy();
    }
}

TEST_F(ViewTables, LiveOptionsWriteTheirFieldsAndIgnoreOtherKindsAndKeys)
{
    // Each case writes one key into a fresh view whose title starts empty, then checks the field
    // the key should set. Types matter: autoplay takes the number 1 as true, while loop ignores
    // the string "yes". Duration 12.7 is cut to 12 and the label shows "00:12". Keys must match
    // exactly, so "Loop" changes nothing, and title is not a live key. Both "objectFit" and
    // "object-fit" are read.
    struct Case {
        char const* key;
        Value value;
        std::function<bool(VideoPlayView&)> check;
    } const cases[] = {
        { "loop", true, [](auto& v) { return v.options().isLoop; } },
        { "autoplay", 1, [](auto& v) { return v.options().isAutoplay; } },
        { "page-gesture", true, [](auto& v) { return v.options().isEnablePageGesture; } },
        { "enable-progress-gesture", false, [](auto& v) { return !v.options().isEnableProgressGesture; } },
        { "direction", 1, [](auto& v) { return v.options().direction == 1; } },
        { "duration", 12.7, [](auto& v) { return v.options().duration == 12 && v.durationLabel()->text() == "00:12"; } },
        { "muted", true, [](auto& v) { return v.options().isMuted && v.showMuteButton()->isOn(); } },
        { "objectFit", "cover", [](auto& v) { return v.options().objectFit == 2; } },
        { "object-fit", "stretch", [](auto& v) { return v.options().objectFit == 0; } },
        { "show-loading", false, [](auto& v) { return !v.options().isShowLoading; } },
        { "enable-play-gesture", true, [](auto& v) { return v.options().enablePlayGesture; } },
        { "show-mute-btn", true, [](auto& v) { return !v.showMuteButton()->isHidden(); } },
        { "controls", false, [](auto& v) { return v.bottomBarBackView()->isHidden(); } },
        { "show-progress", false, [](auto& v) { return v.slider()->isHidden() && v.durationLabel()->isHidden(); } },
        { "loop", "yes", [](auto& v) { return !v.options().isLoop; } },
        { "title", "new", [](auto& v) { return v.options().title == std::string(); } },
        { "Loop", true, [](auto& v) { return !v.options().isLoop; } },
    };
    for (auto const& c : cases) {
        auto v = makeView(Value::dictionary({ { "title", "" } }));
        v->setControlValue(c.value, c.key);
        EXPECT_TRUE(c.check(*v)) << c.key;
        v->destroy();
    }
}

TEST_F(ViewTables, AStreamCountsTicksWhileItsPositionIsBelowASecond)
{
    // Both the rtsp and rtmp schemes count as streams.
    for (char const* src : { "rtsp://127.0.0.1:9/live", "rtmp://127.0.0.1:9/live" }) {
        auto v = makeView(Value::dictionary({ { "src", src } }));
        ASSERT_TRUE(v->isStreamVideo()) << src;
        // Each videoPlayerisPlaying call is one tick. The stream never moves, so the reported
        // second comes from the ticks: the table expects 1 from the fourth tick and 2 from the
        // eighth. The total stays 0.
        for (int tick = 0; tick < 9; ++tick)
            v->videoPlayerisPlaying();
        std::vector<float> seconds;
        for (auto const& [current, total] : recorder->updates) {
            seconds.push_back(current);
            EXPECT_EQ(total, 0);
        }
        EXPECT_EQ(seconds, (std::vector<float> { 0, 0, 0, 1, 1, 1, 1, 2, 2 })) << src;
        // Cleared because the recorder is shared, so the second source starts from an empty
        // record.
        recorder->updates.clear();
        v->destroy();
    }
}

TEST_F(ViewTables, StreamOptionsAreTheStreamsOnesOnly)
{
    // A stream gets tcp transport and reconnect 2 in the format category, and none of the
    // file-source entries. So the given header never becomes a headers option, and no accurate
    // seek is set.
    auto rtsp = makeView(Value::dictionary({ { "src", "rtsp://127.0.0.1:9/live" }, { "header", Value::dictionary({ { "X-Extra", "v" } }) } }));
    auto const& options = *rtsp->playerOptions();
    EXPECT_EQ(options.textOption("rtsp_transport", movieplayer::MoviePlayerOptionCategoryFormat), "tcp");
    EXPECT_EQ(options.intOption("reconnect", movieplayer::MoviePlayerOptionCategoryFormat), 2);
    for (char const* key : { "dns_cache_clear", "user_agent", "headers" })
        EXPECT_FALSE(options.optionValue(key, movieplayer::MoviePlayerOptionCategoryFormat)) << key;
    EXPECT_FALSE(options.optionValue("enable-accurate-seek", movieplayer::MoviePlayerOptionCategoryPlayer));

    auto capitals = makeView(Value::dictionary({ { "src", "RTSP://127.0.0.1:9/live" } }));
    EXPECT_FALSE(capitals->isStreamVideo());
    EXPECT_EQ(capitals->playerOptions()->textOption("dns_cache_clear", movieplayer::MoviePlayerOptionCategoryFormat), "1");
    EXPECT_FALSE(capitals->playerOptions()->optionValue("rtsp_transport", movieplayer::MoviePlayerOptionCategoryFormat));
    rtsp->destroy();
    capitals->destroy();
}

TEST_F(ViewTables, AdvancedEntriesReachTheirCategoryButNeverTheProtocolLists)
{
    // Entries go to the category named by their type, and framedrop's 5.7 is read as the integer
    // 5. An unknown type (swr), an empty key, an entry that is no dictionary, and the protocol
    // lists in any letter case are all dropped.
    auto v = makeView(Value::dictionary({ { "src", "http://127.0.0.1:9/a.mp4" },
        { "advanced", Value::array({
                          Value::dictionary({ { "type", "player" }, { "key", "framedrop" }, { "value", 5.7 } }),
                          Value::dictionary({ { "type", "codec" }, { "key", "skip_loop_filter" }, { "value", "all" } }),
                          Value::dictionary({ { "type", "swr" }, { "key", "x" }, { "value", 1 } }),
                          Value::dictionary({ { "type", "format" }, { "key", "" }, { "value", 1 } }),
                          Value::dictionary({ { "type", "format" }, { "key", "protocol_whitelist" }, { "value", "file,http" } }),
                          Value::dictionary({ { "type", "format" }, { "key", "Protocol_Blacklist" }, { "value", "http" } }),
                          "not an entry",
                      }) } }));
    auto const& options = *v->playerOptions();
    EXPECT_EQ(options.intOption("framedrop", movieplayer::MoviePlayerOptionCategoryPlayer), 5);
    EXPECT_EQ(options.textOption("skip_loop_filter", movieplayer::MoviePlayerOptionCategoryCodec), "all");
    EXPECT_FALSE(options.optionValue("x", movieplayer::MoviePlayerOptionCategoryFormat));
    EXPECT_FALSE(options.optionValue("protocol_whitelist", movieplayer::MoviePlayerOptionCategoryFormat));
    EXPECT_FALSE(options.optionValue("Protocol_Blacklist", movieplayer::MoviePlayerOptionCategoryFormat));
    // After prepare, the player opens exactly kNetworkProtocols, which the next check shows lacks
    // "file", whatever whitelist the advanced entries asked for.
    v->videoPlayer()->prepareToPlay();
    EXPECT_EQ(v->videoPlayer()->openedProtocols(), movieplayer::MoviePlayerController::kNetworkProtocols);
    EXPECT_EQ(std::string(movieplayer::MoviePlayerController::kNetworkProtocols).find("file"), std::string::npos);
    v->destroy();
}

}
}
