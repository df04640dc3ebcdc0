/*
 * Checks how media::h5VideoImage finds an image by name, and which image the replay button of
 * H5VideoPlayOverlayView picks. The fixture points the main bundle at a fresh temporary sandbox
 * and writes solid PNG squares into it, each with a side that tells which file it is. Each test
 * then reads the found image's width to see which lookup path won. The constructor swaps the main
 * bundle path in and the destructor puts the previous one back, so every test leaves the global
 * bundle setting as it found it.
 */
#include "media/playback/player_views/h5_video_image.h"
#include "media/playback/player_views/h5_video_play_overlay_view.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"
#include "tests/media/playback/player_views/player_views_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using foundation::NSBundle;
using namespace uikit;

namespace {

// A main bundle in a temporary sandbox, into which tests put images.
class ImagesTest : public playerviewstest::PlayerViewsFixture {
protected:
    // The previous path is read in the initializer list, before the body replaces it, so the
    // destructor has it to restore.
    ImagesTest() : m_previousMainBundle(NSBundle::mainBundle()->bundlePath())
    {
        NSBundle::setMainBundlePath(m_app);
    }

    ~ImagesTest() override { NSBundle::setMainBundlePath(m_previousMainBundle); }

    // A square of the given side, written as <relative path>.png.
    void put(std::string const& relativePath, int side)
    {
        // Every byte is 255, so the square is opaque white and only its side matters; side*side*4
        // is one RGBA pixel each, e.g. 64 bytes for side 4.
        auto image = UIImage::imageWithRGBA(side, side, std::vector<std::uint8_t>(std::size_t(side * side * 4), 255));
        auto path = m_app / (relativePath + ".png");
        auto& files = foundation::NSFileManager::defaultManager();
        // Creates intermediate directories such as QNTGVideo.bundle first; a failing ASSERT here
        // returns only from put, not from the test.
        ASSERT_TRUE(files.createDirectoryAtPath(path.parent_path(), true));
        ASSERT_TRUE(files.writeFileAtomically(path, image->pngData()->bytes()));
    }

private:
    // Declared before m_app because m_app's initializer reads it, and members are initialized in
    // declaration order.
    foundation::TemporarySandbox m_sandbox;
    std::filesystem::path m_app { m_sandbox.sandbox().home() / "Shell.app" };
    std::filesystem::path m_previousMainBundle;
};

TEST_F(ImagesTest, TheVideoBundleComesBeforeTheFallbackName)
{
    struct Case {
        char const* name;
        bool inVideoBundle;
        bool underFallback;
        double expectedWidth;
    } const cases[] = {
        { "in both", true, true, 4 },
        { "only under the fallback name", false, true, 6 },
        { "nowhere", false, false, 0 },
    };
    // Each case gets its own name (icon0, icon1, icon2), so files written by an earlier case
    // cannot answer a later one.
    int round = 0;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        std::string const name = "icon" + std::to_string(round++);
        if (c.inVideoBundle)
            put("QNTGVideo.bundle/" + name, 4);
        if (c.underFallback)
            put(name + "_plain", 6);
        auto image = media::h5VideoImage(name, name + "_plain");
        // A missing image counts as width 0, which is what the "nowhere" case expects.
        EXPECT_EQ(image ? image->size().width : 0, c.expectedWidth);
    }
}

TEST_F(ImagesTest, ScaledFilesAreFoundToo)
{
    // An 8-pixel file at @2x loads with scale 2, so its width in points is 8 / 2 = 4.
    put("QNTGVideo.bundle/wide@2x", 8);
    auto image = media::h5VideoImage("wide", "wide");
    ASSERT_TRUE(image);
    EXPECT_DOUBLE_EQ(image->scale(), 2);
    EXPECT_DOUBLE_EQ(image->size().width, 4);
}

TEST_F(ImagesTest, TheReplayButtonFallsBackToThePlayerPlayImage)
{
    // Nothing is put under the video bundle, so a width of 5 shows the button fell back to
    // player_play at the bundle root.
    put("player_play", 5);
    auto overlay = objc::make<H5VideoPlayOverlayView>()->initWithFrame({ { 0, 0 }, { 100, 100 } });
    overlay->initRepeatViewWithText("00:30");
    auto image = overlay->playButton()->imageForState(UIControlStateNormal);
    ASSERT_TRUE(image);
    EXPECT_DOUBLE_EQ(image->size().width, 5);
}

}
