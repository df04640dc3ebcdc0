// Full screen of a player under the shell's root controller: the directions from a portrait
// interface in an app that allows landscape and in one that allows only portrait, the button
// pressed twice, and leaving by closing the player.

#include "tests/media/playback/video/video_fixture.h"

#include "app/view_controller.h"
#include "platform/objc/registry.h"
#include "runtime/engine/tmb_core_settings.h"

namespace videotest {
namespace {

// Each test runs twice: true gives the fixture an orientations mask of all but upside down, and
// false gives it portrait only.
class FullScreen : public VideoFixture, public ::testing::WithParamInterface<bool> {
protected:
    FullScreen()
        : VideoFixture(Value::dictionary({ { "orientations", GetParam() ? long(uikit::UIInterfaceOrientationMaskAllButUpsideDown)
                                                                          : long(uikit::UIInterfaceOrientationMaskPortrait) } }))
    {
        // The class is registered before make creates the window's root controller from it.
        objc::registerClass<ViewController>();
        window->setRootViewController(objc::make<ViewController>());
        // Every test starts with one player "p" listening only for fullscreenchange.
        player = create("p", Value::dictionary({ { "src", clip("two.mp4") }, { "title", "clip" } }));
        listen("p", { "fullscreenchange" });
    }

    bool landscapeAllowed() const { return GetParam(); }
    long statusBar() const { return uikit::UIApplication::sharedApplication()->statusBarOrientation(); }

    Ref<H5VideoContext> player;
};

TEST_P(FullScreen, DirectionsTurnTheInterfaceOrTheViewAndReportTheirShape)
{
    struct Case {
        Value direction;
        long target;
        unsigned long mask;
        double turn;
        char const* reported;
    } const cases[] = {
        { 0, uikit::UIInterfaceOrientationPortrait, 0, 0, "vertical" },
        { 90, uikit::UIInterfaceOrientationLandscapeLeft, uikit::UIInterfaceOrientationMaskLandscapeLeft, -M_PI_2, "horizontal" },
        { -90, uikit::UIInterfaceOrientationLandscapeRight, uikit::UIInterfaceOrientationMaskLandscapeRight, M_PI_2, "horizontal" },
    };
    auto front = player->videoPlayView();
    auto v = front->playView();
    // This is read once, before any request, because the portrait-only run expects the mask to be
    // untouched after each entry.
    unsigned long const configured = TMBCore::Instance()->settings()->supportedInterfaceOrientations();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.target);
        // Clearing the recorder and the device's requests makes each case's counts and last
        // request its own.
        app.recorder().clear();
        JTDevice::resetRequests();
        act("requestFullScreen", "p", c.direction);
        EXPECT_TRUE(v->isFullScreen());
        EXPECT_EQ(front->superview(), window);
        EXPECT_TRUE(TMBCore::Instance()->isScreenLocked());
        // Only a landscape target in an app allowing landscape turns the interface. For example,
        // 90 with PortraitOnly leaves the interface portrait and turns the view instead.
        bool const interfaceTurns = c.target != uikit::UIInterfaceOrientationPortrait && landscapeAllowed();
        // A portrait-only app keeps its orientations: the interface must not turn as well as the view.
        EXPECT_EQ(TMBCore::Instance()->settings()->supportedInterfaceOrientations(), interfaceTurns ? c.mask : configured);
        EXPECT_EQ(statusBar(), interfaceTurns ? c.target : uikit::UIInterfaceOrientationPortrait);
        // A portrait target requests no orientation, which is reported as 0.
        EXPECT_EQ(JTDevice::lastRequestedOrientation(), c.target == uikit::UIInterfaceOrientationPortrait ? 0 : c.target);
        // Turned by a transform only where the interface may not turn.
        double const expectedTurn = interfaceTurns ? 0 : c.turn;
        // atan2(b, a) recovers the transform's rotation angle. For 90 in a portrait-only app, b =
        // -1 and a = 0 give -π/2.
        EXPECT_NEAR(std::atan2(front->transform().b, front->transform().a), expectedTurn, 1e-9);
        CGSize const screen = uikit::UIScreen::mainScreen()->bounds().size;
        bool const wide = c.target != uikit::UIInterfaceOrientationPortrait;
        // A landscape target sizes the view to the screen's longer side, whichever way the
        // interface stands.
        EXPECT_EQ(front->bounds().size.width, wide ? std::max(screen.width, screen.height) : screen.width);
        EXPECT_TRUE(v->isBarShown());
        EXPECT_EQ(v->topView()->frame().size.height, VideoPlayView::kTopBarHeight);

        // The event waits for the transition: there is none at once and exactly one after 0.31 s.
        EXPECT_EQ(count("p", "fullscreenchange"), 0u);
        loop.advance(0.31);
        ASSERT_EQ(count("p", "fullscreenchange"), 1u);
        EXPECT_EQ(lastDetail("p", "fullscreenchange"), Value::dictionary({ { "fullScreen", true }, { "direction", c.reported } }));
        EXPECT_TRUE(TMBCore::isFullScreen());

        // The cases share one player, so exit must undo every effect of entry before the next case
        // runs.
        act("exitFullScreen", "p");
        loop.advance(0.31);
        EXPECT_FALSE(v->isFullScreen());
        EXPECT_EQ(front->superview(), player->hostedView());
        EXPECT_EQ(statusBar(), uikit::UIInterfaceOrientationPortrait);
        EXPECT_EQ(front->transform(), CGAffineTransform {});
        EXPECT_FALSE(TMBCore::isFullScreen());
        EXPECT_FALSE(TMBCore::Instance()->isScreenLocked());
        // Leaving reports vertical whatever direction was entered.
        EXPECT_EQ(lastDetail("p", "fullscreenchange"), Value::dictionary({ { "fullScreen", false }, { "direction", "vertical" } }));
    }
}

TEST_P(FullScreen, TheButtonPressedTwiceRestoresThePageAndTheInterface)
{
    player->setFrame({ { 10, 20 }, { 200, 100 } });
    auto front = player->videoPlayView();
    auto v = front->playView();
    v->setControlValue(1, "direction");
    // The first tap enters full screen and turns the switch on; the second tap leaves and turns it
    // off.
    v->fullScreenSwitchButton()->tap();
    loop.advance(0.31);
    ASSERT_TRUE(v->isFullScreen());
    EXPECT_TRUE(v->fullScreenSwitchButton()->isOn());
    v->fullScreenSwitchButton()->tap();
    loop.advance(0.31);
    EXPECT_FALSE(v->isFullScreen());
    EXPECT_FALSE(v->fullScreenSwitchButton()->isOn());
    EXPECT_EQ(front->superview(), player->hostedView());
    // The page's frame for the native view survives the round trip, and the player view sits at
    // that view's origin.
    EXPECT_EQ(player->hostedView()->frame(), (CGRect { { 10, 20 }, { 200, 100 } }));
    EXPECT_EQ(front->frame(), (CGRect { { 0, 0 }, { 200, 100 } }));
    EXPECT_EQ(front->transform(), CGAffineTransform {});
    EXPECT_EQ(statusBar(), uikit::UIInterfaceOrientationPortrait);
    EXPECT_FALSE(TMBCore::Instance()->isScreenLocked());
    // There are two events, one for entering and one for leaving.
    EXPECT_EQ(count("p", "fullscreenchange"), 2u);
}

// The script front end's view carries the player view: it stays at the native view's bounds
// and lays out at each size, through the page's frames and full screen.
TEST_P(FullScreen, ThePlayerViewFollowsTheNativeViewItIsCarriedIn)
{
    auto front = player->videoPlayView();
    auto v = front->playView();
    auto check = [&](char const* when) {
        // Layout runs when the app is idle, so each check first lets it happen.
        app.runUntilIdle();
        CGSize const size = front->bounds().size;
        EXPECT_EQ(v->superview(), front) << when;
        EXPECT_EQ(v->frame(), (CGRect { {}, size })) << when;
        // The bottom bar spans the full width at every size, which shows layout ran again.
        EXPECT_EQ(v->bottomBarBackView()->frame().size.width, size.width) << when;
    };
    check("made");
    player->setFrame({ { 10, 20 }, { 200, 100 } });
    check("resized by the page");
    act("requestFullScreen", "p", 90);
    loop.advance(0.31);
    check("in full screen");
    act("exitFullScreen", "p");
    loop.advance(0.31);
    check("back in the page");
    // After leaving full screen the view returns to the size the page gave it.
    EXPECT_EQ(front->bounds().size, (CGSize { 200, 100 }));
}

TEST_P(FullScreen, ClosingAPlayerInFullScreenPutsTheEngineBack)
{
    unsigned long const configured = TMBCore::Instance()->settings()->supportedInterfaceOrientations();
    // Entering with 90 gives the close interface state and a screen lock to put back.
    act("requestFullScreen", "p", 90);
    loop.advance(0.31);
    ASSERT_TRUE(TMBCore::isFullScreen());
    act("close", "p");
    loop.advance(0.31);
    EXPECT_FALSE(TMBCore::isFullScreen());
    EXPECT_FALSE(TMBCore::Instance()->isScreenLocked());
    EXPECT_EQ(TMBCore::Instance()->settings()->supportedInterfaceOrientations(), configured);
    EXPECT_EQ(statusBar(), uikit::UIInterfaceOrientationPortrait);
    // The closed player's view has no superview, and the plugin holds no players.
    EXPECT_EQ(player->videoPlayView()->superview(), nullptr);
    EXPECT_EQ(plugin()->playerCount(), 0u);
}

TEST_P(FullScreen, AnEngineAlreadyInFullScreenIsLeftThere)
{
    // The engine is marked full screen before this player asks for it.
    TMBCore::setFullScreen(true);
    act("requestFullScreen", "p", 0);
    loop.advance(0.31);
    // The player does not take over a full screen the engine already has.
    EXPECT_FALSE(player->fullScreen());
    act("hideStatusBar", "p");
    act("exitFullScreen", "p");
    app.runUntilIdle();
    // Exiting from this player leaves the engine's flag set, since the player never entered.
    EXPECT_TRUE(TMBCore::isFullScreen());
}

// The suffix makes each run's name show which orientation setting failed.
INSTANTIATE_TEST_SUITE_P(Orientations, FullScreen, ::testing::Values(true, false),
    [](auto const& info) { return info.param ? "LandscapeAllowed" : "PortraitOnly"; });

}
}
