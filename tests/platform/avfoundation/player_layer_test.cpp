// A player layer over a player item's video: the first picture of a paused item, pictures that
// follow the position while playing and stop with it, and pictures sized to the layer.

#include "platform/avfoundation/audio_output_device.h"
#include "platform/avfoundation/av_player.h"
#include "platform/avfoundation/av_player_item.h"
#include "platform/avfoundation/av_player_layer.h"
#include "platform/uikit/cg_image.h"
#include "platform/uikit/ui_image.h"
#include "platform/uikit/ui_screen.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_clips.h"

#include <gtest/gtest.h>

namespace {

using namespace avfoundation;

class PlayerLayer : public testsupport::MainLoopFixture {
protected:
    PlayerLayer() { AudioOutputDevice::shared().reset(); }

    Ref<AVPlayerItem> clipItem()
    {
        auto const path = folder.path() / "clip.mp4";
        testsupport::writeClip(path, { .width = 160, .height = 80, .frameRate = 25, .frames = 50 });
        return AVPlayerItem::playerItemWithURL(foundation::NSURL::fileURLWithPath(path.string()));
    }

    testsupport::ScratchFolder folder;
};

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
    ASSERT_TRUE(runUntil([&] {
        layer->refresh();
        return layer->shownPicture() != first;
    }));
    auto const playing = layer->shownPicture();
    EXPECT_NE(playing->CGImage()->bitmap().pixels, first->CGImage()->bitmap().pixels) << "another picture of the noise";

    player->pause();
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

}
