#include "platform/dispatch/background_work.h"
#include "platform/roomsdk/register_roomsdk_classes.h"
#include "platform/roomsdk/room_audio_effect_manager.h"
#include "platform/roomsdk/room_cloud.h"
#include "platform/roomsdk/room_music_probe.h"
#include "platform/roomsdk/room_sdk_thread.h"
#include "tests/support/fresh_process_fixture.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/tone_files.h"

#include <httplib.h>

#include <chrono>
#include <fstream>
#include <future>
#include <mutex>

namespace {

using roomsdk::RoomAudioEffectManager;

// Hears the starts of the pieces it plays, from the SDK's thread.
class MusicProbe : public testsupport::FreshProcessFixture {
protected:
    MusicProbe()
    {
        roomsdk::registerRoomSdkClasses();
        // Answers nothing: the address accepts, reads the request and stays silent until the
        // server goes.
        server.on("GET", "/hang.mp3", [this](httplib::Request const&, httplib::Response&) {
            if (!m_asked.exchange(true))
                asked.set_value();
            server.waitForEnd();
        });
        server.on("GET", "/closes.mp3", [](httplib::Request const&, httplib::Response& response) { response.status = 500; });
    }
    void TearDown() override
    {
        dispatch::waitForBackgroundWork();
        FreshProcessFixture::TearDown();
    }

    void play(std::int32_t id, std::string path)
    {
        manager->startPlayMusic({ .id = id, .path = std::move(path) }, [this, id](std::int32_t code) {
            std::lock_guard guard(m_mutex);
            m_starts.emplace_back(id, code);
        }, nullptr, nullptr);
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> starts() const
    {
        std::lock_guard guard(m_mutex);
        return m_starts;
    }
    void resetStarts()
    {
        std::lock_guard guard(m_mutex);
        m_starts.clear();
    }

    testsupport::ScratchFolder folder;
    testsupport::LoopbackHttpServer server;
    // The first request for the silent address has come.
    std::promise<void> asked;
    Ref<RoomAudioEffectManager> const manager = roomsdk::RoomCloud::sharedInstance()->getAudioEffectManager();

private:
    std::atomic<bool> m_asked { false };
    mutable std::mutex m_mutex;
    std::vector<std::pair<std::int32_t, std::int32_t>> m_starts;
};

// Waits for a signal another thread gives; fails after a bound far beyond any wait the test
// means, so that a regression fails rather than hangs.
bool arrives(std::future<void>& signal) { return signal.wait_for(std::chrono::minutes(1)) == std::future_status::ready; }

TEST_F(MusicProbe, AnAddressThatNeverAnswersHoldsBackNoCallbackOfTheSdkAndAStopEndsItsProbe)
{
    auto request = asked.get_future();
    play(4, server.url("/hang.mp3"));
    ASSERT_TRUE(arrives(request));

    // The probe waits on the address; the SDK's thread still runs what comes after it.
    std::promise<void> ran;
    auto after = ran.get_future();
    roomsdk::runOnSdkThread([&ran] { ran.set_value(); });
    ASSERT_TRUE(arrives(after));

    // Well within the probe's time-out: the stop interrupts it, and the piece reports nothing.
    manager->stopPlayMusic(4);
    dispatch::waitForBackgroundWork();
    EXPECT_TRUE(starts().empty());
    EXPECT_TRUE(manager->playingMusicIds().empty());
}

TEST_F(MusicProbe, APieceWhoseLengthCannotBeReadFailsItsStartAndPlaysNothing)
{
    roomsdk::setMusicProbeTimeout(0.2);
    auto const tone = folder.path() / "tone.wav";
    ASSERT_TRUE(testsupport::writeWavTone(tone, { .seconds = 1.5 }));
    auto const text = folder.path() / "notes.mp3";
    std::ofstream(text) << "not music";

    struct Case {
        char const* what;
        std::string path;
        std::int32_t code;
    };
    for (auto const& c : std::initializer_list<Case> {
             { "a local tone", tone.string(), 0 },
             { "an address that never answers", server.url("/hang.mp3"), RoomAudioEffectManager::kMusicOpenFailed },
             { "an address that fails", server.url("/closes.mp3"), RoomAudioEffectManager::kMusicOpenFailed },
             { "a missing file", (folder.path() / "missing.mp3").string(), RoomAudioEffectManager::kMusicOpenFailed },
             { "a file that is no music", text.string(), RoomAudioEffectManager::kMusicOpenFailed },
             { "no path", "", RoomAudioEffectManager::kMusicOpenFailed },
             { "a local file named as an address", "file://" + tone.string(), RoomAudioEffectManager::kMusicOpenFailed },
         }) {
        SCOPED_TRACE(c.what);
        play(9, c.path);
        dispatch::waitForBackgroundWork();
        ASSERT_EQ(starts().size(), 1u);
        EXPECT_EQ(starts().back(), std::make_pair(9, c.code));
        // A failed piece is gone; one that plays stays until stopped.
        EXPECT_EQ(manager->playingMusicIds().size(), c.code == 0 ? 1u : 0u);
        manager->stopPlayMusic(9);
        loop.runUntilIdle();
        dispatch::waitForBackgroundWork();
        EXPECT_EQ(starts().size(), 1u);
        resetStarts();
    }
}

}
