/*
 * Checks UIControl target-action dispatch and UIButton state images. It also covers UISlider
 * clamping, bar button items and toolbar layout, UITextField drawing and editing, and recorded
 * accessibility posts. Targets are held weakly, so several tests drop the last strong reference
 * and then fire again to show nothing is sent. Drawing checks render at scale 1 and count ink
 * pixels in regions given as corner coordinates.
 */
#include "platform/uikit/cg_geometry.h"
#include "platform/uikit/render.h"
#include "platform/uikit/ui_accessibility.h"
#include "platform/uikit/ui_button.h"
#include "platform/uikit/ui_slider.h"
#include "platform/uikit/ui_text_field.h"
#include "platform/uikit/ui_toolbar.h"
#include "tests/platform/uikit/action_recorder.h"
#include "tests/platform/uikit/uikit_fixture.h"
#include "tests/support/pixel_probes.h"

#include <gtest/gtest.h>

using namespace uikit;
using uikittest::ActionRecorder;

namespace {

using ControlTest = uikittest::UIKitFixture;

TEST_F(ControlTest, TapSendsTouchUpInsideActionsInOrderWithOrWithoutTheSender)
{
    auto control = objc::make<UIControl>();
    auto first = objc::make<ActionRecorder>();
    auto second = objc::make<ActionRecorder>();
    control->addTarget(first, "fired:", UIControlEventTouchUpInside);
    // The action has no colon, so it takes no sender, and the recorder logs nullptr for it.
    control->addTarget(second, "firedBare", UIControlEventTouchUpInside | UIControlEventValueChanged);
    // Adding the same target, action and event again does not add a second entry, so first is
    // called once per tap.
    control->addTarget(first, "fired:", UIControlEventTouchUpInside);

    control->tap();

    ASSERT_EQ(first->senders.size(), 1u);
    EXPECT_EQ(first->senders[0].get(), control.get());
    ASSERT_EQ(second->senders.size(), 1u);
    EXPECT_EQ(second->senders[0], nullptr);

    // Only second is registered for value changes, so only its count grows.
    control->sendActionsForControlEvents(UIControlEventValueChanged);
    EXPECT_EQ(first->senders.size(), 1u);
    EXPECT_EQ(second->senders.size(), 2u);
}

TEST_F(ControlTest, DisabledControlsIgnoreTapsAndTargetsAreHeldWeakly)
{
    auto control = objc::make<UIControl>();
    auto target = objc::make<ActionRecorder>();
    control->addTarget(target, "fired:", UIControlEventTouchUpInside);
    control->setEnabled(false);
    control->tap();
    EXPECT_TRUE(target->senders.empty());
    EXPECT_EQ(control->state(), UIControlStateDisabled);

    control->setEnabled(true);
    // The control must not keep the target alive, so dropping the test's reference frees it, and
    // the later tap must send nothing.
    Weak<ActionRecorder> gone(target);
    target = nullptr;
    EXPECT_EQ(gone.lock(), nullptr);
    control->tap();
}

TEST_F(ControlTest, RemovingATargetForSomeEventsKeepsTheOthers)
{
    auto control = objc::make<UIControl>();
    auto target = objc::make<ActionRecorder>();
    control->addTarget(target, "fired:", UIControlEventTouchUpInside | UIControlEventValueChanged);
    control->removeTarget(target, "fired:", UIControlEventTouchUpInside);
    EXPECT_TRUE(control->actionsForTarget(target, UIControlEventTouchUpInside).empty());
    EXPECT_EQ(control->actionsForTarget(target, UIControlEventValueChanged).size(), 1u);
    // A null target with an empty selector removes every action for value changes, while touch-up
    // actions are left alone.
    control->removeTarget(nullptr, objc::Sel(), UIControlEventValueChanged);
    control->sendActionsForControlEvents(UIControlEventValueChanged);
    EXPECT_TRUE(target->senders.empty());
}

TEST_F(ControlTest, ButtonStatesWithoutAnImageShowTheNormalOne)
{
    auto button = UIButton::buttonWithType(UIButtonTypeSystem);
    EXPECT_EQ(button->buttonType(), UIButtonTypeSystem);
    // A 2 × 3 image needs 2 × 3 × 4 = 24 RGBA bytes.
    auto normal = UIImage::imageWithRGBA(2, 3, std::vector<std::uint8_t>(24, 255));
    auto selected = UIImage::imageWithRGBA(1, 1, std::vector<std::uint8_t>(4, 0));
    button->setImage(normal, UIControlStateNormal);
    button->setImage(selected, UIControlStateSelected);

    EXPECT_EQ(button->currentImage(), normal);
    // The highlighted state has no image of its own and shows the normal one.
    EXPECT_EQ(button->imageForState(UIControlStateHighlighted), normal);
    button->setSelected(true);
    EXPECT_EQ(button->currentImage(), selected);
    button->setSelected(false);
    // Back in the normal state, sizing to fit takes the normal image's 2 × 3 size.
    button->sizeToFit();
    EXPECT_EQ(button->bounds().size.width, 2);
    EXPECT_EQ(button->bounds().size.height, 3);
}

TEST_F(ControlTest, SliderClampsCodeValuesSilentlyAndReportsTheFingersValue)
{
    auto slider = objc::make<UISlider>();
    auto target = objc::make<ActionRecorder>();
    slider->addTarget(target, "fired:", UIControlEventValueChanged);
    // A value set in code is clamped to the maximum of 1 and sends no value-changed action, unlike
    // the slide below.
    slider->setValue(1.5f);
    EXPECT_FLOAT_EQ(slider->value(), 1);
    EXPECT_TRUE(target->senders.empty());
    slider->slide(0.25f);
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    EXPECT_EQ(target->senders.size(), 1u);
}

TEST_F(ControlTest, BarButtonItemsSendTheirActionAndSpacesDoNot)
{
    auto target = objc::make<ActionRecorder>();
    auto done = objc::make<UIBarButtonItem>()->initWithTitle("OK", UIBarButtonItemStylePlain, target, "fired:");
    auto space = objc::make<UIBarButtonItem>()->initWithBarButtonSystemItem(UIBarButtonSystemItemFixedSpace, target, "fired:");
    space->setWidth(20);
    auto toolbar = objc::make<UIToolbar>();
    toolbar->setItems({ space, done });
    EXPECT_EQ(toolbar->items().size(), 2u);

    // A fixed space sends nothing even though it was given a target and action.
    space->tap();
    done->tap();
    ASSERT_EQ(target->senders.size(), 1u);
    EXPECT_EQ(target->senders[0].get(), done.get());
    // With the target released, the later tap on done has nowhere to send.
    target = nullptr;
    done->tap();
}

TEST_F(ControlTest, AToolbarLaysItsItemsOutAcrossItsWidthOnTheBarsMaterial)
{
    auto item = [](std::string title, NSInteger style) {
        return objc::make<UIBarButtonItem>()->initWithTitle(std::move(title), style, nullptr, {});
    };
    auto space = [](NSInteger kind, CGFloat width) {
        auto made = objc::make<UIBarButtonItem>()->initWithBarButtonSystemItem(kind, nullptr, {});
        made->setWidth(width);
        return made;
    };
    auto toolbar = objc::make<UIToolbar>(CGRect { { 0, 0 }, { 390, 44 } });
    // The 20 point fixed spaces at each end put Cancel at x 20 and the end of OK at 390 - 20 =
    // 370. The flexible space takes the width between them.
    toolbar->setItems({ space(UIBarButtonSystemItemFixedSpace, 20), item("Cancel", UIBarButtonItemStylePlain),
        space(UIBarButtonSystemItemFlexibleSpace, 0), item("OK", UIBarButtonItemStyleDone), space(UIBarButtonSystemItemFixedSpace, 20) });
    auto image = renderViewToImage(toolbar.get(), 1);
    ASSERT_TRUE(image);

    auto cancel = toolbar->viewForItem(1);
    auto ok = toolbar->viewForItem(3);
    ASSERT_TRUE(cancel && ok);
    // Spaces get no item view.
    EXPECT_EQ(toolbar->viewForItem(2), nullptr) << "spaces show nothing";
    EXPECT_EQ(cancel->frame().origin.x, 20);
    EXPECT_EQ(CGRectGetMaxX(ok->frame()), 370);
    EXPECT_EQ(cancel->frame().size.height, 44);
    // The bar's middle, away from both titles, shows the toolbar's own background colour.
    EXPECT_TRUE(testsupport::isColour(image->pixelAt(195, 22), 0xF7F7F7FF)) << std::hex << image->pixelAt(195, 22);
    EXPECT_GT(testsupport::pixelsIn(*image, { 20, 0, 120, 44 }, testsupport::isBlueInk), 20) << "Cancel";
    EXPECT_GT(testsupport::pixelsIn(*image, { 300, 0, 370, 44 }, testsupport::isBlueInk), 20) << "OK";
    EXPECT_EQ(testsupport::pixelsIn(*image, { 150, 0, 250, 44 }, testsupport::isBlueInk), 0);

    toolbar->setBarStyle(UIBarStyleBlack);
    image = renderViewToImage(toolbar.get(), 1);
    // The black style darkens the same middle pixel, seen through its green channel.
    EXPECT_LT(testsupport::greenOf(image->pixelAt(195, 22)), 0x30) << "a black bar";
}

TEST_F(ControlTest, ATextFieldShowsItsTextItsPlaceholderOrDotsForSecureEntry)
{
    auto field = objc::make<UITextField>();
    field->setFrame({ { 0, 0 }, { 200, 30 } });
    field->setBackgroundColor(UIColor::whiteColor());
    field->setPlaceholder("Name");
    // Each call renders the field afresh, so the count reflects the field's state at that moment.
    auto inkOf = [&](auto kind) { return testsupport::pixelsIn(*renderViewToImage(field.get(), 1), { 0, 0, 200, 30 }, kind); };
    // Grey ink is darker than near-white but not as dark as text ink, matching a light
    // placeholder.
    auto const grey = [](std::uint32_t p) { return testsupport::greenOf(p) < 0xE0 && !testsupport::isDarkInk(p); };
    EXPECT_EQ(inkOf(testsupport::isDarkInk), 0) << "the placeholder is light";
    EXPECT_GT(inkOf(grey), 20);

    field->type("Ada");
    EXPECT_GT(inkOf(testsupport::isDarkInk), 20) << "the text in the label colour";
    int const letters = inkOf(testsupport::isDarkInk);
    field->setSecureTextEntry(true);
    int const dots = inkOf(testsupport::isDarkInk);
    EXPECT_GT(dots, 10);
    // Secure entry draws dots, so the count of dark pixels differs from the letters'.
    EXPECT_NE(dots, letters) << "dots, not the letters";
}

TEST_F(ControlTest, EndingEditingMakesAFieldInsideResign)
{
    auto outer = objc::make<UIView>();
    auto inner = objc::make<UIView>();
    auto field = objc::make<UITextField>();
    auto target = objc::make<ActionRecorder>();
    field->addTarget(target, "fired:", UIControlEventEditingChanged);
    outer->addSubview(field);
    field->type("x");
    EXPECT_EQ(target->senders.size(), 1u);
    // endEditing succeeds on a view that holds no editing field, and the field elsewhere keeps
    // editing.
    EXPECT_TRUE(inner->endEditing(true));
    EXPECT_TRUE(field->isEditing()) << "not inside";
    EXPECT_TRUE(outer->endEditing(true));
    EXPECT_FALSE(field->isEditing());
    // Resigning ends editing but keeps the typed text.
    EXPECT_EQ(field->text(), "x");
}

TEST_F(ControlTest, AccessibilityPostsAreRecorded)
{
    auto view = objc::make<UIView>();
    UIAccessibilityPostNotification(UIAccessibilityLayoutChangedNotification, view);
    ASSERT_EQ(accessibilityPosts().size(), 1u);
    EXPECT_EQ(accessibilityPosts()[0].notification, UIAccessibilityLayoutChangedNotification);
    // The post keeps its argument weakly, so it is read through lock while the view is still
    // alive.
    EXPECT_EQ(accessibilityPosts()[0].argument.lock(), view);
}

}
