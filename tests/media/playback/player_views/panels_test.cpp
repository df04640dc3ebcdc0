/*
 * Tests H5VideoVolumeView and H5VideoBrightnessView, two panels that show a level as 16 cells on a
 * bar. Each panel fades out after every change and is available as a shared instance per class.
 * The fixture sets the main screen to 400×800, so the panels' frames are predictable. Volume goes
 * from setVolume through the slider of a hidden volume view to the system volume. The brightness
 * panel follows changes to the screen's brightness. litCells counts the visible cells and checks
 * that they form one run from the left.
 */
#include "media/playback/player_views/h5_video_brightness_view.h"
#include "media/playback/player_views/h5_video_volume_view.h"
#include "platform/mediaplayer/system_volume.h"
#include "platform/objc/send.h"
#include "platform/uikit/ui_toolbar.h"
#include "platform/uikit/ui_view_animation_trace.h"
#include "tests/media/playback/player_views/player_views_fixture.h"

#include <gtest/gtest.h>

#include <limits>

using namespace uikit;

namespace {

// Counts unhidden cells and fails if any unhidden cell follows a hidden one, so the count is also
// where the lit run ends.
long litCells(std::vector<Ref<UIImageView>> const& cells)
{
    long lit = 0;
    bool gap = false;
    for (auto const& cell : cells) {
        if (cell->isHidden()) {
            gap = true;
        } else {
            EXPECT_FALSE(gap) << "lit cells run from the left";
            ++lit;
        }
    }
    return lit;
}

class PanelsTest : public playerviewstest::PlayerViewsFixture {
protected:
    // With a 400×800 screen, the panels' frame origin comes out at (200, 400), as checked in
    // BothPanelsAreBuiltAlike.
    PanelsTest() { UIScreen::mainScreen()->setBounds({ { 0, 0 }, { 400, 800 } }); }

    Ref<H5VideoVolumeView> volumePanel() { return objc::make<H5VideoVolumeView>()->init(); }
    Ref<H5VideoBrightnessView> brightnessPanel() { return objc::make<H5VideoBrightnessView>()->init(); }
};

TEST_F(PanelsTest, VolumeLightsTheCellsBelowSixteenTimesTheLevel)
{
    struct Case {
        double volume;
        long lit;
    } const cases[] = { { 0, 0 }, { 0.05, 0 }, { 0.0625, 1 }, { 0.5, 8 }, { 0.99, 15 }, { 1, 16 } };
    auto panel = volumePanel();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.volume);
        panel->setVolume(c.volume);
        EXPECT_EQ(litCells(panel->tipArray()), c.lit);
    }
}

TEST_F(PanelsTest, BrightnessAlwaysLightsTheFirstCell)
{
    struct Case {
        double brightness;
        long lit;
    } const cases[] = { { 0, 1 }, { 0.06, 1 }, { 0.07, 2 }, { 0.5, 8 }, { 1, 16 } };
    auto panel = brightnessPanel();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.brightness);
        panel->updateLongView(c.brightness);
        EXPECT_EQ(litCells(panel->tipArray()), c.lit);
    }
}

TEST_F(PanelsTest, BothPanelsAreBuiltAlike)
{
    // Set before the panels are built, so the brightness panel starts at 16 × 0.2 = 3.2, rounded
    // up to 4 lit cells; the volume case expects none.
    UIScreen::mainScreen()->setBrightness(0.2);
    auto volume = volumePanel();
    auto brightness = brightnessPanel();
    struct Case {
        char const* name;
        Ref<UIView> panel;
        Ref<UILabel> title;
        Ref<UIImageView> icon;
        Ref<UIView> bar;
        std::vector<Ref<UIImageView>> cells;
        std::string titleText;
        long lit;
    } const cases[] = {
        { "volume", volume, volume->title(), volume->backImage(), volume->longView(), volume->tipArray(), "Volume", 0 },
        { "brightness", brightness, brightness->title(), brightness->backImage(), brightness->longView(),
            brightness->tipArray(), "Brightness", 4 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.panel->frame(), (CGRect { { 200, 400 }, { 155, 155 } }));
        EXPECT_DOUBLE_EQ(c.panel->layer()->cornerRadius(), 10);
        EXPECT_TRUE(c.panel->clipsToBounds());
        EXPECT_DOUBLE_EQ(c.panel->alpha(), 0);
        // The first subview is a toolbar covering the whole panel at 0.97 alpha, behind the title,
        // icon and bar.
        auto* toolbar = dynamic_cast<UIToolbar*>(c.panel->subviews().at(0).get());
        ASSERT_NE(toolbar, nullptr);
        EXPECT_DOUBLE_EQ(toolbar->alpha(), 0.97);
        EXPECT_EQ(toolbar->frame(), c.panel->bounds());

        EXPECT_EQ(c.title->text(), c.titleText);
        EXPECT_EQ(c.title->frame(), (CGRect { { 0, 5 }, { 155, 30 } }));
        EXPECT_DOUBLE_EQ(c.title->font()->pointSize(), 16);
        EXPECT_TRUE(c.title->textColor()->isEqual(UIColor::colorWithRed(0.25, 0.22, 0.21, 1).get()));
        // The bar is centred: 13 + 129 + 13 = 155. Cells sit 8 points apart from x = 1, so cell 15
        // starts at 1 + 15 × 8 = 121 and ends at 128, inside the bar.
        EXPECT_EQ(c.bar->frame(), (CGRect { { 13, 132 }, { 129, 7 } }));
        EXPECT_TRUE(c.bar->backgroundColor()->isEqual(c.title->textColor().get()));

        ASSERT_EQ(c.cells.size(), 16u);
        EXPECT_EQ(c.cells[0]->frame(), (CGRect { { 1, 1 }, { 7, 5 } }));
        EXPECT_EQ(c.cells[15]->frame(), (CGRect { { 121, 1 }, { 7, 5 } }));
        EXPECT_EQ(c.cells[3]->superview(), c.bar);
        EXPECT_EQ(litCells(c.cells), c.lit);

        // Laying out again after setNeedsLayout must keep the icon at the panel's middle (155 / 2
        // = 77.5) at 79×76.
        c.panel->layoutIfNeeded();
        c.panel->setNeedsLayout();
        c.panel->layoutIfNeeded();
        EXPECT_EQ(c.icon->center(), (CGPoint { 77.5, 77.5 }));
        EXPECT_EQ(c.icon->bounds().size, (CGSize { 79, 76 }));
    }
}

TEST_F(PanelsTest, EachNewValueShowsThePanelAndStartsAFreshFade)
{
    auto volume = volumePanel();
    auto brightness = brightnessPanel();
    struct Case {
        char const* name;
        Ref<UIView> panel;
        std::function<void(double)> change;
    } const cases[] = {
        { "volume", volume, [&](double v) { volume->setVolume(v); } },
        { "brightness", brightness, [](double v) { UIScreen::mainScreen()->setBrightness(v); } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(0.3);
        // The fade's final value reads at once.
        EXPECT_DOUBLE_EQ(c.panel->alpha(), 0);
        // The second change comes 0.5 seconds of virtual time after the first, and it records a
        // new 0.8-second fade from 1 to 0 rather than extending the old one.
        loop.advance(0.5);
        c.change(0.6);
        auto const fades = ViewAnimationTrace::alphaAnimationsOf(c.panel.get());
        ASSERT_EQ(fades.size(), 2u);
        for (auto const& fade : fades) {
            EXPECT_DOUBLE_EQ(fade.duration, 0.8);
            EXPECT_DOUBLE_EQ(fade.alphaChanges.at(0).from, 1);
            EXPECT_DOUBLE_EQ(fade.alphaChanges.at(0).to, 0);
        }
        EXPECT_DOUBLE_EQ(fades[1].startTime - fades[0].startTime, 0.5);
        // Lets the second fade finish before the next case runs on the shared virtual clock.
        loop.advance(1);
    }
}

TEST_F(PanelsTest, ThePanelsOnlyFadeFromFullOpacity)
{
    auto panel = volumePanel();
    // At half opacity, appear leaves alpha at 0.5 and fadeOut records no animation; only from
    // alpha 1 does fadeOut bring the panel to 0.
    panel->setAlpha(0.5);
    panel->appear();
    panel->fadeOut();
    EXPECT_DOUBLE_EQ(panel->alpha(), 0.5);
    EXPECT_TRUE(ViewAnimationTrace::alphaAnimationsOf(panel.get()).empty());

    panel->setAlpha(1);
    panel->appear();
    EXPECT_DOUBLE_EQ(panel->alpha(), 1);
    panel->fadeOut();
    EXPECT_DOUBLE_EQ(panel->alpha(), 0);
}

TEST_F(PanelsTest, TheVolumeGoesToTheSystemThroughAHiddenVolumeView)
{
    auto panel = volumePanel();
    auto volumeView = panel->volumeView();
    ASSERT_TRUE(volumeView);
    EXPECT_TRUE(volumeView->isHidden());
    // The volume view has an empty frame and is hidden, yet it stays a subview of the panel so its
    // slider can carry the level.
    EXPECT_EQ(volumeView->frame(), CGRect {});
    EXPECT_EQ(volumeView->superview(), panel);
    ASSERT_TRUE(panel->volumeViewSlider());
    EXPECT_EQ(panel->volumeViewSlider()->superview(), volumeView);

    // Sent as a runtime message, which checks that setVolume: is registered and reaches the system
    // volume at 0.75.
    objc::send(panel, "setVolume:", 0.75);
    EXPECT_FLOAT_EQ(mediaplayer::SystemVolume::level(), 0.75f);
    EXPECT_DOUBLE_EQ(panel->volume(), 0.75);
}

TEST_F(PanelsTest, BrightnessChangesOfTheScreenShowTheLevel)
{
    auto panel = brightnessPanel();
    UIScreen::mainScreen()->setBrightness(1);
    // Only the screen brightness is changed, with no call on the panel, and the cells still follow
    // it; brightness 0 still lights one cell.
    EXPECT_EQ(litCells(panel->tipArray()), 16);
    UIScreen::mainScreen()->setBrightness(0);
    EXPECT_EQ(litCells(panel->tipArray()), 1);
}

TEST_F(PanelsTest, EachPanelClassHasOneSharedInstance)
{
    // The shared instance is reached both by a class message and by the C++ call, and gives the
    // same object; the two classes do not share one.
    auto volume = objc::sendClass<Ref<H5VideoVolumeView>>("H5VideoVolumeView", "sharedView");
    ASSERT_TRUE(volume);
    EXPECT_EQ(H5VideoVolumeView::sharedView(), volume);
    auto brightness = H5VideoBrightnessView::sharedView();
    EXPECT_EQ(H5VideoBrightnessView::sharedView(), brightness);
    EXPECT_NE(static_cast<UIView*>(brightness.get()), static_cast<UIView*>(volume.get()));
}

}

// A gesture over a view of no size once computed NaN levels; none of them may land anywhere.
TEST_F(PanelsTest, ALevelThatIsNoNumberChangesNothing)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    auto volume = volumePanel();
    volume->setVolume(0.5);
    // The NaN leaves the panel's volume, the system volume and the 8 lit cells (16 × 0.5) exactly
    // as 0.5 set them.
    volume->setVolume(nan);
    EXPECT_DOUBLE_EQ(volume->volume(), 0.5);
    EXPECT_FLOAT_EQ(mediaplayer::SystemVolume::level(), 0.5f);
    EXPECT_EQ(litCells(volume->tipArray()), 8);
    volume->updateLongView(nan);
    EXPECT_EQ(litCells(volume->tipArray()), 8);

    auto brightness = brightnessPanel();
    UIScreen::mainScreen()->setBrightness(0.5);
    // The screen keeps 0.5, and the brightness panel keeps the 8 cells that 16 × 0.5 gives.
    UIScreen::mainScreen()->setBrightness(nan);
    EXPECT_DOUBLE_EQ(UIScreen::mainScreen()->brightness(), 0.5);
    brightness->updateLongView(nan);
    EXPECT_EQ(litCells(brightness->tipArray()), 8);

    mediaplayer::SystemVolume::set(0.25f);
    // SystemVolume::set on its own also keeps the earlier level when given NaN, apart from any
    // panel.
    mediaplayer::SystemVolume::set(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(mediaplayer::SystemVolume::level(), 0.25f);
}
