// A long source streams through its item: a few seconds held around the position, the right
// sound at every second, and seeks out of what is held, from a file and from the network.

#include "platform/avfoundation/audio_output_device.h"
#include "platform/avfoundation/av_player.h"
#include "platform/avfoundation/av_player_item.h"
#include "platform/avfoundation/media_loader.h"
#include "platform/foundation/notification_center.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/tone_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

namespace {

using namespace avfoundation;

constexpr int kSeconds = 40;
constexpr int kRate = AudioOutputDevice::kSampleRate;
constexpr int kChannels = AudioOutputDevice::kChannels;
// A chunk of the loader (its last one may run past the read-ahead), and the clock's rounding.
constexpr double kSlack = static_cast<double>(MediaLoader::kChunkFrames) / kRate + 0.05;

struct Source {
    char const* name;
    bool network;
};

class Streaming : public testsupport::MainLoopFixture, public ::testing::WithParamInterface<Source> {
protected:
    Streaming() { AudioOutputDevice::shared().reset(); }
    ~Streaming() override { foundation::NSNotificationCenter::defaultCenter().removeObserver(this); }

    // A tone stepping each second, as a WAV file or as an MP3 from a loopback server.
    Ref<AVPlayerItem> longItem()
    {
        auto const tone = testsupport::steppedTone(kSeconds);
        if (!GetParam().network) {
            auto const path = folder.path() / "steps.wav";
            EXPECT_TRUE(testsupport::writeWavTone(path, tone));
            return AVPlayerItem::playerItemWithURL(foundation::NSURL::fileURLWithPath(path.string()));
        }
        auto const path = folder.path() / "steps.mp3";
        EXPECT_TRUE(testsupport::writeEncodedTone(path, tone));
        std::ifstream in(path, std::ios::binary);
        server.emplace(testsupport::LoopbackHttpServer::Files { { "/steps.mp3", { std::istreambuf_iterator<char>(in), {} } } });
        return AVPlayerItem::playerItemWithURL(foundation::NSURL::URLWithString(server->url("/steps.mp3")));
    }
    // Until the loader sleeps ahead of the position, or has nothing left to read.
    bool settled(AVPlayerItem& item)
    {
        bool const done = runUntil([&] { return item.isWaitingForPlayer() || item.isFullyLoaded() || item.status() == AVPlayerItemStatusFailed; });
        // What it posted before it slept.
        loop.runUntilIdle();
        return done;
    }
    static double position(AVPlayerItem const& item) { return CMTimeGetSeconds(item.currentTime()); }
    static void expectHeldAroundThePosition(AVPlayerItem const& item)
    {
        double const at = position(item);
        EXPECT_GE(item.loadedSeconds() - at, AVPlayerItem::kBufferCapacity) << "at " << at;
        // Right after a rewind the copy of the start may hold more.
        double const most = std::max(MediaLoader::kReadAhead, AVPlayerItem::kKeptBehind - at);
        EXPECT_LE(item.loadedSeconds() - at, most + kSlack) << "at " << at;
        EXPECT_LE(at - item.heldFromSeconds(), 2 * AVPlayerItem::kKeptBehind + kSlack) << "at " << at;
    }
    // Plays on in steps of four seconds up to `seconds`, checking what is held after each.
    void playTo(AVPlayer& player, AVPlayerItem& item, double seconds)
    {
        player.play();
        while (position(item) + 4 <= seconds) {
            loop.advance(4);
            ASSERT_TRUE(settled(item));
            if (!item.isFullyLoaded())
                expectHeldAroundThePosition(item);
        }
        loop.advance(seconds - position(item));
    }
    // What sounded in second `second` since the output's reset, inside its edges.
    static double frequencyAt(double second)
    {
        auto& output = AudioOutputDevice::shared();
        output.flush();
        auto const first = static_cast<std::size_t>((second + 0.1) * kRate) * kChannels;
        std::size_t const length = kRate * 8 / 10 * kChannels;
        if (output.samples().size() < first + length)
            return 0;
        return testsupport::dominantFrequency(std::span(output.samples()).subspan(first, length), kRate, kChannels);
    }

    testsupport::ScratchFolder folder;
    std::optional<testsupport::LoopbackHttpServer> server;
};

TEST_P(Streaming, ALongSourceIsHeldAFewSecondsAroundThePositionAndSoundsRightToItsEnd)
{
    auto item = longItem();
    auto player = AVPlayer::playerWithPlayerItem(item);
    ASSERT_TRUE(settled(*item));
    ASSERT_FALSE(item->isFullyLoaded());
    expectHeldAroundThePosition(*item);
    int ends = 0;
    foundation::NSNotificationCenter::defaultCenter().addObserver(this, AVPlayerItemDidPlayToEndTimeNotification, item.get(),
        [&](auto const&) { ++ends; });

    playTo(*player, *item, kSeconds + 1);
    EXPECT_GT(item->heldFromSeconds(), kSeconds - 2 * AVPlayerItem::kKeptBehind - kSlack);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(player->rate(), 0);
    EXPECT_NEAR(CMTimeGetSeconds(item->duration()), kSeconds, 0.05);
    AudioOutputDevice::shared().flush();
    EXPECT_NEAR(static_cast<double>(AudioOutputDevice::shared().samples().size()) / (kRate * kChannels), kSeconds, 0.05);
    for (int second : { 0, 7, 18, 29, 39 })
        EXPECT_NEAR(frequencyAt(second), testsupport::steppedFrequency(second), 10) << "second " << second;
}

TEST_P(Streaming, SeeksOutOfWhatIsHeldWaitForTheSoundThereAndPlayIt)
{
    auto item = longItem();
    auto player = AVPlayer::playerWithPlayerItem(item);
    ASSERT_TRUE(settled(*item));
    playTo(*player, *item, 24);
    ASSERT_GT(item->heldFromSeconds(), 0);

    // Ahead of what is held, before it, and in the source's first seconds, which stay held.
    struct Seek {
        double target;
        bool waits;
    };
    for (auto [target, waits] : { Seek { 35, true }, Seek { 15, true }, Seek { 2, false } }) {
        std::optional<bool> finished;
        player->seekToTime(CMTimeMakeWithSeconds(target, 600), [&](bool done) { finished = done; });
        EXPECT_EQ(item->isPlaybackBufferEmpty(), waits) << target;
        ASSERT_TRUE(runUntil([&] { return finished.has_value(); })) << target;
        EXPECT_TRUE(*finished) << target;
        EXPECT_DOUBLE_EQ(position(*item), target);
        ASSERT_TRUE(settled(*item));
        expectHeldAroundThePosition(*item);

        AudioOutputDevice::shared().reset();
        loop.advance(1);
        EXPECT_NEAR(frequencyAt(0), testsupport::steppedFrequency(static_cast<int>(target)), 10) << target;
    }
    // On past the copy of the start, without a gap.
    playTo(*player, *item, 14);
    EXPECT_NEAR(frequencyAt(12 - 2), testsupport::steppedFrequency(12), 10);
    AudioOutputDevice::shared().flush();
    EXPECT_NEAR(static_cast<double>(AudioOutputDevice::shared().samples().size()) / (kRate * kChannels), 12, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Sources, Streaming, ::testing::Values(Source { "File", false }, Source { "Network", true }),
    [](auto const& info) { return std::string(info.param.name); });

}
