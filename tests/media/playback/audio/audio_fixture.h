#pragma once

// A running app whose page reaches the audio plugin as "audio", with tones in its www folder,
// the device's output recorded from the start of each test and the shared audio stand-ins put
// back after it. Players are made and driven as a page would (AudioSyncExecMethod /
// AudioExecMethod); time moves only when a test advances the loop's virtual clock, and loading
// is waited for on the loop (runUntil), never on time.

#include "media/playback/audio/tg_audio.h"
#include "media/playback/audio/tg_player_context.h"
#include "media/register_media_classes.h"
#include "runtime/net/register_net_classes.h"
#include "platform/avfoundation/audio_output_device.h"
#include "platform/avfoundation/av_audio_session.h"
#include "platform/mediaplayer/mp_now_playing_info_center.h"
#include "platform/mediaplayer/mp_remote_command_center.h"
#include "platform/foundation/value.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/testing/test_app.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "tests/media/playback/recorded_results.h"
#include "tests/platform/foundation/value_printer.h"
#include "tests/support/fresh_process_fixture.h"
#include "tests/support/tone_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace audiotest {

using foundation::Value;
using Result = runtime::testing::BridgeRecorder::Result;

inline runtime::testing::TestApp::Options audioApp()
{
    media::registerMediaClasses();
    // Cover images from the web come through the image loader, found by class name.
    runtime::net::registerNetClasses();
    runtime::testing::TestApp::Options options;
    options.plugins = { { "audio", "TGAudio" } };
    return options;
}

class AudioFixture : public testsupport::FreshProcessFixture {
protected:
    // A player that went with the last test's app rendered what it played as it went.
    AudioFixture() { avfoundation::AudioOutputDevice::shared().reset(); }
    ~AudioFixture() override { avfoundation::AudioOutputDevice::shared().reset(); }

    std::filesystem::path www() const { return app.appFolder() / "www"; }
    // A tone file in www, made once per test; answers its script path.
    std::string tone(std::string const& name, testsupport::Tone const& tone = {})
    {
        auto const path = www() / name;
        auto const extension = path.extension().string();
        foundation::ErrorOr<void> written = extension == ".wav" ? testsupport::writeWavTone(path, tone)
            : extension == ".amr" || extension == ".AMR"        ? testsupport::writeAmrTone(path, tone.seconds)
                                                                : testsupport::writeEncodedTone(path, tone);
        EXPECT_TRUE(written) << written.error().description();
        return "_www/" + name;
    }

    // Calls reach the main frame's plugin unless a test names another page.
    TMBCoreAppFrame& pageOr(TMBCoreAppFrame* page) { return page ? *page : *app.mainFrame(); }

    // As in the page's turn: the loop does not run before the calls that follow (the listeners
    // a test adds next), so the loader's first news, however soon its thread has it, reaches them.
    Value create(std::string const& id, Value options, TMBCoreAppFrame* page = nullptr)
    {
        auto answer = pageOr(page).pluginHost().execSync("audio", "AudioSyncExecMethod",
            Value::array({ "CreatePlayer", Value::array({ id, std::move(options) }) }));
        EXPECT_TRUE(answer);
        return answer && *answer ? **answer : Value();
    }
    foundation::ErrorOr<TMBPluginHost::SyncAnswer> sync(std::string const& action, Value parameters)
    {
        return app.execSync(*app.mainFrame(), "audio", "AudioSyncExecMethod", Value::array({ action, std::move(parameters) }));
    }
    // A getter's value (undefined as null).
    Value get(std::string const& action, Value parameters)
    {
        auto answer = sync(action, std::move(parameters));
        return answer && *answer ? **answer : Value();
    }
    void exec(std::string const& action, Value parameters, TMBCoreAppFrame* page = nullptr)
    {
        EXPECT_TRUE(app.exec(pageOr(page), "audio", "AudioExecMethod", Value::array({ action, std::move(parameters) }))) << action;
    }
    // Listens to each event under the callback id "<id>.<event>": the calls go in one turn, as a
    // page makes them, and then the loop runs.
    void listen(std::string const& id, std::vector<std::string> const& events, TMBCoreAppFrame* page = nullptr)
    {
        for (auto const& name : events) {
            EXPECT_TRUE(pageOr(page).pluginHost().exec("audio", "AudioExecMethod",
                Value::array({ "addEventListener", Value::array({ id, name, id + "." + name }) })))
                << name;
        }
        app.runUntilIdle();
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

    Ref<TGAudio> plugin(TMBCoreAppFrame* page = nullptr) { return objc::ref_cast<TGAudio>(pageOr(page).pluginHost().existingPlugin("audio")); }
    Ref<TGPlayerContext> context(std::string const& id, TMBCoreAppFrame* page = nullptr)
    {
        auto audio = plugin(page);
        return audio ? audio->playerContext(id) : nullptr;
    }
    Ref<avfoundation::AVPlayerItem> item(std::string const& id, TMBCoreAppFrame* page = nullptr)
    {
        auto player = context(id, page);
        return player && player->player() ? player->player()->currentItem() : nullptr;
    }
    // Until the player's item is loaded to its end.
    bool loaded(std::string const& id, TMBCoreAppFrame* page = nullptr)
    {
        return runUntil([&] {
            auto current = item(id, page);
            return current && (current->isFullyLoaded() || current->status() == avfoundation::AVPlayerItemStatusFailed);
        });
    }
    bool heard(std::string const& id, std::string const& event, TMBCoreAppFrame* page = nullptr)
    {
        return runUntil([&] { return !results(id + "." + event, page).empty(); });
    }
    void closePage(Ref<TMBCoreAppFrame> const& page, TMBFrameAnimation animation) { app.app()->appWindow()->closeFrame(page, animation); }

    runtime::testing::TestApp app { audioApp() };
};

}
