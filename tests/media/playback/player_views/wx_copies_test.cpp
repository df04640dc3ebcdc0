// The page component's copies of the satellite views: registered under their own names over
// the classes they copy, the overlay asking through its own protocol, and shared panels of
// their own.

#include "media/playback/player_views/wx_player_views.h"
#include "platform/objc/registry.h"
#include "platform/objc/send.h"
#include "tests/media/playback/player_views/player_views_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace uikit;

namespace {

using WXCopiesTest = playerviewstest::PlayerViewsFixture;

// Each copy must exist under its own name and have the class it copies as its direct superclass,
// so it inherits that class's behaviour while being looked up apart from it.
TEST_F(WXCopiesTest, EachCopyIsRegisteredUnderItsOwnNameOverTheClassItCopies)
{
    struct Case {
        char const* copy;
        char const* copied;
    } const cases[] = {
        { "WXH5SwitchButton", "H5SwitchButton" },
        { "WXH5DanmuSwitchView", "H5DanmuSwitchView" },
        { "WXH5VideoPlayOverlayView", "H5VideoPlayOverlayView" },
        { "WXH5UIDirectionGestureRecognizer", "H5UIDirectionGestureRecognizer" },
        { "WXH5VideoVolumeView", "H5VideoVolumeView" },
        { "WXH5VideoBrightnessView", "H5VideoBrightnessView" },
    };
    for (auto const& c : cases) {
        auto* copy = objc::classNamed(c.copy);
        // ASSERT ends the test before superclass() is called on a missing class, and streaming the
        // name shows which row failed.
        ASSERT_NE(copy, nullptr) << c.copy;
        EXPECT_EQ(copy->superclass(), objc::classNamed(c.copied)) << c.copy;
    }
}

TEST_F(WXCopiesTest, TheOverlayCopyAsksThroughItsOwnProtocol)
{
    auto* protocol = objc::protocolNamed("WXH5VideoPlayOverlayView");
    ASSERT_NE(protocol, nullptr);
    // The copy's protocol is a separate object from the original's, so conforming to one is not
    // conforming to the other.
    EXPECT_NE(protocol, H5VideoPlayOverlayViewProtocol());
    EXPECT_TRUE(protocol->methodDescription("onClickRepeatPlay", false, true));

    auto counter = objc::make<playerviewstest::CallCounter>();
    auto overlay = objc::make<WXH5VideoPlayOverlayView>();
    overlay->initWithFrame({ { 0, 0 }, { 320, 180 } });
    overlay->setDelegate(counter);
    // Building the repeat view gives the overlay the play button that the tap below fires.
    overlay->initRepeatViewWithText("00:02");
    overlay->playButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    // Exactly one call reaches the counter, which is the delegate only of the copy, so the copy
    // asked through its own protocol.
    EXPECT_EQ(counter->calls, 1);
}

TEST_F(WXCopiesTest, ThePanelCopiesHaveSharedInstancesOfTheirOwn)
{
    auto volume = WXH5VideoVolumeView::sharedView();
    auto brightness = WXH5VideoBrightnessView::sharedView();
    // Two calls return the same object, so the copy keeps one shared instance.
    EXPECT_EQ(volume, WXH5VideoVolumeView::sharedView());
    // Upcasting to the copied class lets the copy's instance be compared with the original's,
    // which must be a different object.
    EXPECT_NE(Ref<H5VideoVolumeView>(volume), H5VideoVolumeView::sharedView());
    EXPECT_NE(Ref<H5VideoBrightnessView>(brightness), H5VideoBrightnessView::sharedView());
    // Asked by name, each class answers its own.
    EXPECT_EQ(objc::sendClass<Ref<NSObject>>("WXH5VideoVolumeView", "sharedView"), Ref<NSObject>(volume));
    EXPECT_EQ(objc::sendClass<Ref<NSObject>>("H5VideoVolumeView", "sharedView"), Ref<NSObject>(H5VideoVolumeView::sharedView()));
    EXPECT_EQ(objc::sendClass<Ref<NSObject>>("WXH5VideoBrightnessView", "sharedView"), Ref<NSObject>(brightness));

    // A level set on one panel leaves the other alone.
    H5VideoVolumeView::sharedView()->setVolume(0);
    // This runs after the original was set to 0, so if the two panels shared state the original
    // would also show this level.
    volume->setVolume(0.5);
    auto lit = [](H5VideoVolumeView const& panel) {
        return std::count_if(panel.tipArray().begin(), panel.tipArray().end(), [](auto const& cell) { return !cell->isHidden(); });
    };
    // At 0.5 the copy lights 8 tip cells, while the original, left at 0, lights none.
    EXPECT_EQ(lit(*volume), 8);
    EXPECT_EQ(lit(*H5VideoVolumeView::sharedView()), 0);
}

}
