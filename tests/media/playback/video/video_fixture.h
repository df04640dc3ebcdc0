#pragma once

// A running app whose page reaches the video plugin as "video", a key window for full screen,
// and clips made on the spot (H.264 in MP4, tests/support/test_clips.h) in its www folder.
// Time moves only when a test advances the virtual clock; decoding is waited for on the loop
// (runUntil), never on time. Events reach the page as keep-callback results under the
// callback id "<player>.<event>". Calls reach the main frame's plugin unless a test names
// another page.

#include "media/playback/video/h5_video_context.h"
#include "media/playback/video/h5_video_play_view.h"
#include "media/playback/video/tg_video.h"
#include "media/register_media_classes.h"
#include "platform/uikit/drawing/register_drawing_classes.h"
#include "platform/avfoundation/av_audio_session.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_window.h"
#include "runtime/device/jt_device.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/testing/test_app.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "tests/media/playback/recorded_results.h"
#include "tests/platform/foundation/value_printer.h"
#include "tests/support/fresh_process_fixture.h"
#include "tests/support/test_clips.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace videotest {

using foundation::Value;
using Result = runtime::testing::BridgeRecorder::Result;

inline runtime::testing::TestApp::Options videoApp(Value settings = {})
{
    media::registerMediaClasses();
    // Views draw (captures of the player) through the drawing module.
    uikit::registerDrawingClasses();
    runtime::testing::TestApp::Options options;
    options.plugins = { { "video", "TGVideo" } };
    options.settings = std::move(settings);
    return options;
}

// A pan from `from` moved by `by` in two steps: one that decides the direction, one that moves.
inline void pan(H5UIDirectionGestureRecognizer& recognizer, CGPoint from, CGPoint by)
{
    using namespace uikit;
    auto step = [](CGFloat along) { return along == 0 ? 0.0 : (along > 0 ? 6.0 : -6.0); };
    CGPoint const decide { step(by.x), step(by.y) };
    recognizer.move(UIGestureRecognizerStateBegan, from, {});
    recognizer.move(UIGestureRecognizerStateChanged, { from.x + decide.x, from.y + decide.y }, decide);
    CGPoint const end { from.x + decide.x + by.x, from.y + decide.y + by.y };
    recognizer.move(UIGestureRecognizerStateChanged, end, { decide.x + by.x, decide.y + by.y });
    recognizer.move(UIGestureRecognizerStateEnded, end, { decide.x + by.x, decide.y + by.y });
}

class VideoFixture : public testsupport::FreshProcessFixture {
protected:
    explicit VideoFixture(Value settings = {})
        : app(videoApp(std::move(settings)))
    {
        window = objc::make<uikit::UIWindow>(uikit::UIScreen::mainScreen()->bounds());
        window->makeKeyAndVisible();
    }

    std::filesystem::path www() const { return app.appFolder() / "www"; }
    // A clip in www, made once per name; answers its script path.
    std::string clip(std::string const& name, testsupport::ClipOptions options = { .width = 64, .height = 36, .frameRate = 10, .frames = 20, .audio = false })
    {
        auto const path = www() / name;
        if (!std::filesystem::exists(path))
            testsupport::writeClip(path, options);
        return "_www/" + name;
    }

    TMBCoreAppFrame& pageOr(TMBCoreAppFrame* page) { return page ? *page : *app.mainFrame(); }

    void exec(std::string const& action, Value arguments, TMBCoreAppFrame* page = nullptr)
    {
        EXPECT_TRUE(app.exec(pageOr(page), "video", action, std::move(arguments))) << action;
    }
    // VideoPlayer: with the styles at 0, 0, 320 x 180.
    Ref<H5VideoContext> create(std::string const& id, Value styles, Value name = {}, TMBCoreAppFrame* page = nullptr)
    {
        exec("VideoPlayer", Value::array({ id, Value::array({ 0, 0, 320, 180 }), std::move(styles), std::move(name) }), page);
        return context(id, page);
    }
    void listen(std::string const& id, std::vector<std::string> const& events, TMBCoreAppFrame* page = nullptr)
    {
        for (auto const& name : events)
            exec("VideoPlayer_addEventListener", Value::array({ id, name, id + "." + name }), page);
    }
    void act(std::string const& action, std::string const& id, Value argument = {}, TMBCoreAppFrame* page = nullptr)
    {
        exec("VideoPlayer_" + action, argument.isNull() ? Value::array({ id }) : Value::array({ id, std::move(argument) }), page);
    }

    std::vector<Result> results(std::string const& callbackId, TMBCoreAppFrame* page = nullptr)
    {
        return app.recorder().resultsFor(pageOr(page).frameID(), callbackId);
    }
    // Everything a page was sent.
    std::vector<Result> resultsIn(TMBCoreAppFrame const& page) { return mediatest::resultsIn(app.recorder(), page.frameID()); }
    std::size_t count(std::string const& id, std::string const& event) { return results(id + "." + event).size(); }
    // The events a player's listeners received, in order.
    std::vector<std::string> events(std::string const& id) { return mediatest::listenerEvents(app.recorder(), id); }
    Value lastDetail(std::string const& id, std::string const& event)
    {
        auto all = results(id + "." + event);
        return all.empty() ? Value() : all.back().message()["detail"];
    }

    Ref<TGVideo> plugin(TMBCoreAppFrame* page = nullptr)
    {
        return objc::ref_cast<TGVideo>(pageOr(page).pluginHost().existingPlugin("video"));
    }
    Ref<H5VideoContext> context(std::string const& id, TMBCoreAppFrame* page = nullptr)
    {
        auto video = plugin(page);
        return video ? video->context(id) : nullptr;
    }
    // A player's native view, and the player view it carries.
    Ref<H5VideoPlayView> view(std::string const& id, TMBCoreAppFrame* page = nullptr)
    {
        auto found = context(id, page);
        return found ? found->videoPlayView() : nullptr;
    }
    Ref<VideoPlayView> playView(std::string const& id, TMBCoreAppFrame* page = nullptr)
    {
        auto found = view(id, page);
        return found ? found->playView() : nullptr;
    }
    // Until the player's source is decoded to its end (or failed to open).
    bool loaded(std::string const& id)
    {
        return runUntil([&] {
            auto player = playView(id) ? playView(id)->videoPlayer() : nullptr;
            return !player || player->isFullyLoaded() || playView(id)->isPlayError();
        });
    }

    runtime::testing::TestApp app;
    Ref<uikit::UIWindow> window;
};

}
