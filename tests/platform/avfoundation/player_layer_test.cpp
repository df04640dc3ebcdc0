// A player layer over a player item's video: the first picture of a paused item, pictures that
// follow the position while playing and stop with it, pictures sized to the layer, and a video
// without sound played to its end.

#include "platform/avfoundation/audio_output_device.h"
#include "platform/avfoundation/av_player.h"
#include "platform/avfoundation/av_player_item.h"
#include "platform/avfoundation/av_player_layer.h"
#include "platform/foundation/notification_center.h"
#include "platform/uikit/cg_image.h"
#include "platform/uikit/ui_image.h"
#include "platform/uikit/ui_screen.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_clips.h"

#include <gtest/gtest.h>

namespace {

using namespace avfoundation;

// Resetting the shared output device gives each test a fresh sound record.
class PlayerLayer : public testsupport::MainLoopFixture {
protected:
    PlayerLayer() { AudioOutputDevice::shared().reset(); }

    // 160 × 80 at 25 frames a second for 50 frames: a 2 s clip with a width to height ratio of 2,
    // which the tests check as the picture's ratio and the item's duration.
    Ref<AVPlayerItem> clipItem(bool sound = true)
    {
        auto const path = folder.path() / "clip.mp4";
        testsupport::writeClip(path, { .width = 160, .height = 80, .frameRate = 25, .frames = 50, .audio = sound });
        return AVPlayerItem::playerItemWithURL(foundation::NSURL::fileURLWithPath(path.string()));
    }

    testsupport::ScratchFolder folder;
};

// The layer is 40 × 20 points, so its pictures are expected to be at most 40 times the screen
// scale wide.
TEST_F(PlayerLayer, PicturesFollowThePositionWhilePlayingAtTheLayersSize)
{
    auto item = clipItem();
    auto player = AVPlayer::playerWithPlayerItem(item);
    auto layer = objc::make<AVPlayerLayer>();
    layer->setFrame({ { 0, 0 }, { 40, 20 } });
    layer->setPlayer(player);
    ASSERT_TRUE(runUntil([&] { return layer->isReadyForDisplay() && item->isFullyLoaded(); }));
    auto const first = layer->shownPicture();
    ASSERT_TRUE(first);
    CGFloat const scale = uikit::UIScreen::mainScreen()->scale();
    EXPECT_LE(first->size().width, 40 * scale) << "decoded at the layer's size in pixels";
    EXPECT_NEAR(first->size().width / first->size().height, 2, 0.1);
    EXPECT_TRUE(layer->contents()) << "shown while paused";

    player->play();
    loop.advance(1);
    // The loop keeps refreshing the layer so that it picks the picture for the current position,
    // and it stops once that picture is no longer the first one.
    ASSERT_TRUE(runUntil([&] {
        layer->refresh();
        return layer->shownPicture() != first;
    }));
    auto const playing = layer->shownPicture();
    // The pixel buffers are compared by content, so this checks for a different picture and not
    // merely a new image object.
    EXPECT_NE(playing->CGImage()->bitmap().pixels, first->CGImage()->bitmap().pixels) << "another picture of the noise";

    player->pause();
    // Idling lets the pause take effect before the clock advances a second, so an unchanged
    // picture shows it stopped with the position.
    loop.runUntilIdle();
    loop.advance(1);
    EXPECT_EQ(layer->shownPicture(), playing) << "a paused player's picture stays";

    player->seekToTime(CMTimeMake(0, 1), nullptr);
    loop.runUntilIdle();
    ASSERT_TRUE(runUntil([&] {
        layer->refresh();
        return layer->shownPicture() != playing;
    })) << "a seek back shows the start again";
}

// Without sound, the clock alone carries the pictures: one second shows no end, and 1.1 s more
// passes the 2 s end, so the end is posted once.
TEST_F(PlayerLayer, AVideoWithoutSoundPlaysItsPicturesToItsEnd)
{
    auto item = clipItem(false);
    auto player = AVPlayer::playerWithPlayerItem(item);
    auto layer = objc::make<AVPlayerLayer>();
    layer->setFrame({ { 0, 0 }, { 40, 20 } });
    layer->setPlayer(player);
    ASSERT_TRUE(runUntil([&] { return layer->isReadyForDisplay() && item->isFullyLoaded(); }));
    EXPECT_EQ(item->status(), AVPlayerItemStatusReadyToPlay);
    EXPECT_NEAR(CMTimeGetSeconds(item->duration()), 2, 0.05);
    auto const first = layer->shownPicture();
    ASSERT_TRUE(first);

    int ends = 0;
    foundation::NSNotificationCenter::defaultCenter().addObserver(this, AVPlayerItemDidPlayToEndTimeNotification, item.get(),
        [&](auto const&) { ++ends; });
    player->play();
    loop.advance(1);
    ASSERT_TRUE(runUntil([&] {
        layer->refresh();
        return layer->shownPicture() != first;
    })) << "the pictures move on with the clock";
    EXPECT_EQ(ends, 0);
    loop.advance(1.1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(player->rate(), 0) << "paused at the end";
    EXPECT_NEAR(CMTimeGetSeconds(player->currentTime()), 2, 0.05);
    foundation::NSNotificationCenter::defaultCenter().removeObserver(this);
}

}
