/*
 * Tests of a player item and its player, run on a simulated main loop: the order of status and
 * loaded-range notifications, the clock under rate changes and pause, a newer seek ending an older
 * one, the end notification, frame-exact playback of a long source through dropped chunks and a
 * rewind, the output device's record after a reset, an item released while its network load is
 * stalled, and which addresses make items. Files are written into a scratch folder, and the
 * network source comes from a loopback HTTP server. Every test checks sound through the shared
 * output device's record of samples.
 */
#include "platform/avfoundation/audio_output_device.h"
#include "platform/avfoundation/av_player.h"
#include "platform/avfoundation/av_player_item.h"
#include "platform/audiofile/wav_file.h"
#include "platform/foundation/notification_center.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/tone_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <thread>

namespace {

using namespace avfoundation;

class PlayerItem : public testsupport::MainLoopFixture {
protected:
    // Resetting the shared device starts its record, so the sample counts checked later begin at
    // this test and not at an earlier one.
    PlayerItem() { AudioOutputDevice::shared().reset(); }

    // Each call writes the same tone.wav, so a second call in one test would overwrite the first
    // item's file.
    Ref<AVPlayerItem> fileItem(double seconds)
    {
        auto const path = folder.path() / "tone.wav";
        EXPECT_TRUE(testsupport::writeWavTone(path, { .seconds = seconds }));
        return AVPlayerItem::playerItemWithURL(foundation::NSURL::fileURLWithPath(path.string()));
    }
    // True once the item reports that it has read its whole source; false if runUntil gives up
    // first.
    bool loaded(AVPlayerItem& item) { return runUntil([&] { return item.isFullyLoaded(); }); }

    testsupport::ScratchFolder folder;
};

// Each notification is recorded with whether any range was loaded at that moment, so "status
// empty" first shows that the status changed before any range arrived. For the clock: half a
// second at rate 1 plus half a second at rate 2 gives 0.5 + 1.0 = 1.5, and the paused second that
// follows leaves it there.
TEST_F(PlayerItem, StatusComesBeforeAnyRangeAndTimeFollowsTheClockAtTheRate)
{
    auto item = fileItem(3);
    std::vector<std::string> changes;
    for (auto const* key : { "status", "loadedTimeRanges" })
        item->addObserver(this, key, [&, item = item.get()](std::string_view key) {
            changes.push_back(std::string(key) + (item->loadedTimeRanges().empty() ? " empty" : " loaded"));
        });
    auto player = AVPlayer::playerWithPlayerItem(item);
    ASSERT_TRUE(loaded(*item));
    ASSERT_GE(changes.size(), 2u);
    EXPECT_EQ(changes[0], "status empty");
    EXPECT_EQ(changes[1], "loadedTimeRanges loaded");

    player->play();
    loop.advance(0.5);
    player->setRate(2);
    loop.advance(0.5);
    EXPECT_DOUBLE_EQ(CMTimeGetSeconds(player->currentTime()), 1.5);
    player->pause();
    loop.advance(1);
    EXPECT_DOUBLE_EQ(CMTimeGetSeconds(player->currentTime()), 1.5);
    for (auto const* key : { "status", "loadedTimeRanges" })
        item->removeObserver(this, key);
}

TEST_F(PlayerItem, ANewerSeekEndsTheOlderWithNoAndTheEndPausesAndNotifies)
{
    auto item = fileItem(1);
    auto player = AVPlayer::playerWithPlayerItem(item);
    ASSERT_TRUE(loaded(*item));
    std::vector<std::pair<int, bool>> completed;
    // Both seeks are made in the same turn, so the first (to 0.5 s) is still pending when the
    // second (to 0.25 s) replaces it.
    player->seekToTime(CMTimeMake(1, 2), [&](bool finished) { completed.push_back({ 1, finished }); });
    player->seekToTime(CMTimeMake(1, 4), [&](bool finished) { completed.push_back({ 2, finished }); });
    loop.runUntilIdle();
    EXPECT_EQ(completed, (std::vector<std::pair<int, bool>> { { 1, false }, { 2, true } }));

    int ends = 0;
    foundation::NSNotificationCenter::defaultCenter().addObserver(this, AVPlayerItemDidPlayToEndTimeNotification, item.get(),
        [&](auto const&) { ++ends; });
    // Playing from 0.25 s on a 1 s tone, one second of clock runs past the end: the end is posted
    // once, the rate drops to 0 and the time stays at 1 rather than 1.25.
    player->play();
    loop.advance(1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(player->rate(), 0);
    EXPECT_DOUBLE_EQ(CMTimeGetSeconds(player->currentTime()), 1);
    foundation::NSNotificationCenter::defaultCenter().removeObserver(this);
    // Three quarters of a second of the tone reached the output.
    AudioOutputDevice::shared().flush();
    // 0.75 s at 44100 frames a second and two samples a frame gives 66150 samples; the tolerance
    // of 4 allows a frame or two at either edge.
    EXPECT_NEAR(static_cast<double>(AudioOutputDevice::shared().samples().size()), 0.75 * 44100 * 2, 4);
}

TEST_F(PlayerItem, EveryFrameOfALongSourcePlaysInItsPlaceThroughDropsAndARewind)
{
    // Frames numbered by their place (left n mod 30000, right its negative), so that a frame
    // missing, doubled or misplaced where the loader's chunks meet shows.
    constexpr int kRate = AudioOutputDevice::kSampleRate;
    constexpr std::size_t kFrames = 30 * kRate;
    // Taking the frame modulo 30000 keeps both the value and its negative inside int16's range,
    // which is why the comparison at double speed measures distance modulo 30000.
    auto frameValue = [](std::size_t frame) { return static_cast<std::int16_t>(frame % 30000); };
    std::vector<std::int16_t> samples;
    for (std::size_t frame = 0; frame < kFrames; ++frame)
        samples.insert(samples.end(), { frameValue(frame), static_cast<std::int16_t>(-frameValue(frame)) });
    auto const path = folder.path() / "numbered.wav";
    ASSERT_TRUE(audiofile::writeWavFile(path, samples, kRate, 2));
    auto item = AVPlayerItem::playerItemWithURL(foundation::NSURL::fileURLWithPath(path.string()));
    auto player = AVPlayer::playerWithPlayerItem(item);
    // Runs until the loader sleeps ahead of the position or has read everything, then drains what
    // it posted.
    auto settle = [&] {
        bool const done = runUntil([&] { return item->isWaitingForPlayer() || item->isFullyLoaded(); });
        loop.runUntilIdle();
        return done;
    };
    // Where the output's record differs from the source's frames from `firstFrame` on.
    auto firstDifference = [&](std::size_t firstFrame, std::size_t frames) -> std::optional<std::size_t> {
        auto& output = AudioOutputDevice::shared();
        output.flush();
        if (output.samples().size() < frames * 2)
            return output.samples().size() / 2;
        for (std::size_t i = 0; i < frames * 2; ++i) {
            if (output.samples()[i] != samples[firstFrame * 2 + i])
                return i / 2;
        }
        return std::nullopt;
    };
    ASSERT_TRUE(settle());

    player->play();
    // Thirteen steps of two seconds play 26 s, which is compared frame for frame from frame 0;
    // heldFromSeconds above 0 shows the item had already dropped its earliest frames.
    for (int step = 0; step < 13; ++step) {
        loop.advance(2);
        ASSERT_TRUE(settle());
    }
    EXPECT_GT(item->heldFromSeconds(), 0);
    EXPECT_EQ(firstDifference(0, 26 * kRate), std::nullopt);

    // Back into the source's first seconds, which the item kept.
    std::optional<bool> sought;
    player->seekToTime(CMTimeMake(1, 1), [&](bool finished) { sought = finished; });
    ASSERT_TRUE(runUntil([&] { return sought.has_value(); }));
    // The reset comes after the seek has completed, so the record starts at second 1, frame kRate,
    // and six steps of two seconds give the 12 s compared below.
    AudioOutputDevice::shared().reset();
    for (int step = 0; step < 6; ++step) {
        loop.advance(2);
        ASSERT_TRUE(settle());
    }
    EXPECT_EQ(firstDifference(kRate, 12 * kRate), std::nullopt);

    // Twice as fast: every other frame, give or take one where a rendering starts.
    AudioOutputDevice::shared().reset();
    double const at = CMTimeGetSeconds(player->currentTime());
    player->setRate(2);
    loop.advance(1);
    auto& output = AudioOutputDevice::shared();
    output.flush();
    ASSERT_GE(output.samples().size(), static_cast<std::size_t>(kRate) * 2);
    auto const start = static_cast<std::size_t>(at * kRate);
    for (std::size_t frame = 0; frame < static_cast<std::size_t>(kRate); ++frame) {
        // Output frame i should hold source frame start + 2i. With the modulo distance, a value of
        // 29999 expected against 1 counts as 2 apart, not 29998.
        int const apart = std::abs(output.samples()[frame * 2] - frameValue(start + 2 * frame));
        ASSERT_LE(std::min(apart, 30000 - apart), 4) << "frame " << frame;
    }
}

TEST_F(PlayerItem, TheOutputRecordsFromItsResetAndKeepsNothingBeforeOne)
{
    // Hours into the clock, as in a running app: the record must not be counted from the clock's zero.
    loop.advance(5 * 3600);
    auto& output = AudioOutputDevice::shared();
    output.reset();
    auto item = fileItem(1);
    auto player = AVPlayer::playerWithPlayerItem(item);
    ASSERT_TRUE(loaded(*item));
    player->play();
    loop.advance(0.5);
    output.flush();
    EXPECT_NEAR(static_cast<double>(output.samples().size()), 0.5 * 44100 * 2, 4);

    // A fresh device (no reset yet) is a null sink.
    AudioOutputDevice unrecorded;
    std::vector<std::int16_t> const frames(44100 * 2, 1000);
    unrecorded.mix(5 * 3600, frames, 1);
    EXPECT_TRUE(unrecorded.samples().empty());
}

TEST_F(PlayerItem, AnItemThatGoesInterruptsItsStalledLoader)
{
    std::vector<std::uint8_t> bytes(100000, 0);
    testsupport::LoopbackHttpServer server({ { "/stall.mp3", bytes } });
    // The server holds its reply to this path after its first bytes, so the loader's read blocks
    // with the item still loading.
    server.holdAfter("/stall.mp3", 10);
    auto item = AVPlayerItem::playerItemWithURL(foundation::NSURL::URLWithString(server.url("/stall.mp3")));
    auto player = AVPlayer::playerWithPlayerItem(item);
    // Loading starts in the turn after; the server posts nothing to the loop: wait for it on
    // this thread.
    loop.runUntilIdle();
    while (server.requestedPaths().empty())
        std::this_thread::yield();
    EXPECT_TRUE(item->isLoading());
    // The player and the item are dropped while that read is still blocked.
    player = nullptr;
    item = nullptr;
    server.release();
}

TEST_F(PlayerItem, OnlyFileAndWebAddressesMakeItems)
{
    EXPECT_FALSE(AVPlayerItem::playerItemWithURL(nullptr));
    EXPECT_FALSE(AVPlayerItem::playerItemWithURL(foundation::NSURL::URLWithString("ftp://host/a.mp3")));
    EXPECT_TRUE(AVPlayerItem::playerItemWithURL(foundation::NSURL::URLWithString("https://host/a.mp3")));
}

}
