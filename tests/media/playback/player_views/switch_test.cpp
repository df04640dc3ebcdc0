/*
 * Tests two controls. H5SwitchButton is an on/off button that shows one of two images in a single
 * image view. H5DanmuSwitchView is a selectable capsule around a localized word. The switch button
 * shows the right image for its state whatever order setOn and the image setters are called in,
 * and a tap flips its state before its targets are told. The danmu switch colours its text and
 * border by selection and reports each tap as a value change.
 */
#include "media/playback/player_views/h5_danmu_switch_view.h"
#include "media/playback/player_views/h5_switch_button.h"
#include "platform/objc/send.h"
#include "platform/uikit/cg_geometry.h"
#include "tests/media/playback/player_views/player_views_fixture.h"

#include <gtest/gtest.h>

using namespace uikit;
using playerviewstest::CallCounter;

namespace {

Ref<UIImage> solidImage(int side)
{
    // An opaque white square; only its side matters, for telling images apart and for layout.
    return UIImage::imageWithRGBA(side, side, std::vector<std::uint8_t>(std::size_t(side * side * 4), 255));
}

class SwitchButtonTest : public playerviewstest::PlayerViewsFixture {
protected:
    // The on and off images have sides 10 and 20, so tests can tell them apart by identity and by
    // size.
    Ref<H5SwitchButton> button = objc::make<H5SwitchButton>()->initWithFrame({ { 0, 0 }, { 40, 40 } });
    Ref<UIImage> onImage = solidImage(10);
    Ref<UIImage> offImage = solidImage(20);
};

TEST_F(SwitchButtonTest, StartsOffWithItsImageViewInside)
{
    // A new button is off, not set to play, and has its empty image view as its only subview.
    EXPECT_FALSE(button->isOn());
    EXPECT_FALSE(button->isNeedPlay());
    auto imageview = button->imageview();
    ASSERT_EQ(button->subviews().size(), 1u);
    EXPECT_EQ(button->subviews()[0], imageview);
    EXPECT_EQ(imageview->image(), nullptr);
}

TEST_F(SwitchButtonTest, ShowsTheImageOfItsState)
{
    struct Case {
        char const* name;
        bool setOnImageFirst;
        bool on;
        bool expectOnImage;
    } const cases[] = {
        { "off, images set before", true, false, false },
        { "on, images set before", true, true, true },
        { "off, images set after", false, false, false },
        { "on, images set after", false, true, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = objc::make<H5SwitchButton>()->initWithFrame({ { 0, 0 }, { 40, 40 } });
        // The order of calls is varied to show that the shown image depends on the state, not on
        // which setter ran last.
        if (c.setOnImageFirst) {
            b->setOnImage(onImage);
            b->setOffImage(offImage);
            b->setOn(c.on);
        } else {
            b->setOn(c.on);
            b->setOnImage(onImage);
            b->setOffImage(offImage);
        }
        EXPECT_EQ(b->isOn(), c.on);
        EXPECT_EQ(b->imageview()->image(), c.expectOnImage ? onImage : offImage);
    }
}

TEST_F(SwitchButtonTest, AnOnImageSetWhileOffWaitsForTheSwitch)
{
    button->setOffImage(offImage);
    button->setOnImage(onImage);
    // An on image set while the button is off is stored but does not replace the off image being
    // shown.
    EXPECT_EQ(button->imageview()->image(), offImage);
    button->setOn(true);
    EXPECT_EQ(button->imageview()->image(), onImage);
}

TEST_F(SwitchButtonTest, TheImageIsCentredAtItsOwnSize)
{
    button->setOffImage(offImage);
    button->layoutIfNeeded();
    // The 20×20 off image sits centred in the 40×40 button: (40 − 20) / 2 = 10 on each axis.
    EXPECT_EQ(button->imageview()->frame(), (CGRect { { 10, 10 }, { 20, 20 } }));
}

TEST_F(SwitchButtonTest, ATapTogglesBeforeTargetsHearOfIt)
{
    button->setOnImage(onImage);
    button->setOffImage(offImage);
    auto listener = objc::make<CallCounter>();
    // Listening for both events means one tap is expected to reach the listener twice.
    button->addTarget(listener, "changed:", UIControlEventValueChanged | UIControlEventTouchUpInside);

    button->tap();
    EXPECT_TRUE(button->isOn());
    // Read through a runtime message, isNeedPlay turns true along with isOn after a tap.
    EXPECT_TRUE(objc::send<bool>(button, "isNeedPlay"));
    EXPECT_EQ(button->imageview()->image(), onImage);
    // Touch up inside, then value changed from the switch's own action.
    EXPECT_EQ(listener->senders.size(), 2u);

    button->tap();
    EXPECT_FALSE(button->isOn());
    EXPECT_EQ(button->imageview()->image(), offImage);
}

class DanmuSwitchTest : public playerviewstest::PlayerViewsFixture {
protected:
    Ref<H5DanmuSwitchView> toggle = objc::make<H5DanmuSwitchView>()->initWithFrame({ { 0, 0 }, { 80, 30 } });
};

TEST_F(DanmuSwitchTest, ACapsuleAroundTheLocalizedWord)
{
    auto label = toggle->textLabel();
    ASSERT_TRUE(label);
    // The label shows the localized word, which here reads "Barrage", at 10 points with a 1-point
    // border.
    EXPECT_EQ(label->text(), "Barrage");
    EXPECT_DOUBLE_EQ(label->font()->pointSize(), 10);
    EXPECT_DOUBLE_EQ(label->layer()->borderWidth(), 1);
    EXPECT_TRUE(toggle->backgroundColor()->isEqual(UIColor::clearColor().get()));

    CGSize const fitted = label->sizeThatFits({});
    toggle->layoutIfNeeded();
    // The capsule is the fitted text plus 20 wide and plus 6 high. Its corner radius is half its
    // height, so the ends are round. It is centred at (40, 15) in the 80×30 toggle.
    EXPECT_EQ(label->bounds().size, (CGSize { fitted.width + 20, fitted.height + 6 }));
    EXPECT_DOUBLE_EQ(label->layer()->cornerRadius(), (fitted.height + 6) / 2);
    EXPECT_DOUBLE_EQ(CGRectGetMidX(label->frame()), 40);
    EXPECT_DOUBLE_EQ(CGRectGetMidY(label->frame()), 15);
}

TEST_F(DanmuSwitchTest, SelectionColoursTheTextAndTheBorder)
{
    struct Case {
        bool selected;
        Ref<UIColor> colour;
    } const cases[] = {
        { true, H5DanmuSwitchView::selectedColor() },
        { false, UIColor::whiteColor() },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.selected);
        // Sent as a message, so setSelected: must be registered for the runtime; both text and
        // border take the colour of the state.
        objc::send(toggle, "setSelected:", c.selected);
        EXPECT_EQ(toggle->isSelected(), c.selected);
        EXPECT_TRUE(toggle->textLabel()->textColor()->isEqual(c.colour.get()));
        EXPECT_TRUE(toggle->textLabel()->layer()->borderColor()->isEqual(c.colour.get()));
    }
    // The selected colour is a fixed green.
    EXPECT_TRUE(H5DanmuSwitchView::selectedColor()->isEqual(UIColor::colorWithRed(0.095, 0.65, 0.043, 1).get()));
}

TEST_F(DanmuSwitchTest, ATapTogglesTheSelectionAndReportsIt)
{
    auto listener = objc::make<CallCounter>();
    toggle->addTarget(listener, "changed:", UIControlEventValueChanged);
    // Each tap flips the selection and sends one value-changed event with the toggle as its
    // sender.
    toggle->tap();
    EXPECT_TRUE(toggle->isSelected());
    EXPECT_TRUE(toggle->textLabel()->textColor()->isEqual(H5DanmuSwitchView::selectedColor().get()));
    ASSERT_EQ(listener->senders.size(), 1u);
    EXPECT_EQ(listener->senders[0], toggle);
    toggle->tap();
    EXPECT_FALSE(toggle->isSelected());
    EXPECT_EQ(listener->senders.size(), 2u);
}

}
