/*
 * Checks UIButton title drawing and layout. Each control state shows its own title and colour or
 * falls back to the normal one, and an image and title are placed side by side by alignment and
 * edge insets. A finger on the shown title fires the button's action. Pictures are rendered at
 * scale 1 and scanned column by column for a kind of ink, so positions are checked on pixels
 * rather than frames alone.
 */
#include "platform/uikit/render.h"
#include "platform/uikit/ui_button.h"
#include "platform/uikit/ui_finger.h"
#include "platform/uikit/ui_font.h"
#include "platform/uikit/ui_window.h"
#include "tests/platform/uikit/action_recorder.h"
#include "tests/platform/uikit/solid_image.h"
#include "tests/platform/uikit/uikit_fixture.h"
#include "tests/support/pixel_probes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace uikit;
using testsupport::PixelRegion;
using uikittest::ActionRecorder;

using uikittest::solidImage;

namespace {

using ButtonTitleTest = uikittest::UIKitFixture;

// Green within testsupport's tolerance of 8, used to find the button's solid green image.
bool isGreen(std::uint32_t p) { return testsupport::isColour(p, 0x00FF00FF, 8); }

// The leftmost and rightmost columns holding a kind of ink in a picture's rows, -1 without any.
template<class Kind>
std::pair<int, int> inkColumns(UIImage const& picture, Kind kind)
{
    int left = -1;
    int right = -1;
    for (int x = 0; x < picture.pixelWidth(); ++x) {
        // Regions here are given as left, top, right and bottom corners, so this is the
        // full-height column one pixel wide at x. For a 20 pixel image at the left edge, the scan
        // gives { 0, 19 }.
        if (testsupport::pixelsIn(picture, { x, 0, x + 1, picture.pixelHeight() }, kind) == 0)
            continue;
        if (left < 0)
            left = x;
        right = x;
    }
    return { left, right };
}

TEST_F(ButtonTitleTest, EachStateShowsItsTitleInItsColourOrTheNormalOnes)
{
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame({ { 0, 0 }, { 160, 40 } });
    button->setBackgroundColor(UIColor::blackColor());
    button->setTitle("Crop", UIControlStateNormal);
    button->setTitle("Cropped", UIControlStateSelected);
    button->setTitleColor(UIColor::redColor(), UIControlStateSelected);
    // No disabled title is set, so the disabled case shows the normal title "Crop" in this blue.
    button->setTitleColor(UIColor::systemBlueColor(), UIControlStateDisabled);
    button->titleLabel()->setFont(UIFont::boldSystemFontOfSize(20));

    struct Case {
        char const* name;
        bool selected;
        bool enabled;
        char const* title;
        bool (*ink)(std::uint32_t);
    };
    Case const cases[] = {
        { "normal: white on a custom button", false, true, "Crop", testsupport::isWhiteInk },
        { "selected: its own title and colour", true, true, "Cropped", testsupport::isRedInk },
        { "disabled: the normal title in its own colour", false, false, "Crop", testsupport::isBlueInk },
    };
    // The normal case comes first in the table, so its width is known before the selected case
    // compares against it. Reordering the cases would break that comparison.
    int normalWidth = 0;
    for (auto const& c : cases) {
        button->setSelected(c.selected);
        button->setEnabled(c.enabled);
        EXPECT_EQ(button->currentTitle(), c.title) << c.name;
        EXPECT_EQ(button->titleLabel()->text(), c.title) << c.name;
        auto picture = renderViewToImage(button.get(), 1);
        ASSERT_TRUE(picture) << c.name;
        auto const [left, right] = inkColumns(*picture, c.ink);
        EXPECT_GT(left, 0) << c.name;
        // The ink's midpoint must lie within 3 pixels of 80, half the 160 pixel button width.
        EXPECT_NEAR((left + right) / 2.0, 80, 3) << c.name << ": centred";
        // Red ink appears only in the selected case, so the other states are shown not to use the
        // selected colour.
        EXPECT_EQ(testsupport::pixelsIn(*picture, { 0, 0, 160, 40 }, testsupport::isRedInk) > 0, c.ink == testsupport::isRedInk)
            << c.name;
        if (!c.selected && c.enabled)
            normalWidth = right - left;
        else if (c.selected)
            EXPECT_GT(right - left, normalWidth) << "the longer title is drawn";
    }

    // A system button's title is in its tint colour; an empty title removes the state's own.
    auto system = UIButton::buttonWithType(UIButtonTypeSystem);
    system->setTitle("Go", UIControlStateNormal);
    system->setTitle("Went", UIControlStateSelected);
    // Setting an empty title removes the selected state's own title, so the selected system button
    // falls back to "Go" and is drawn in its blue tint.
    system->setTitle("", UIControlStateSelected);
    system->setSelected(true);
    EXPECT_EQ(system->currentTitle(), "Go");
    EXPECT_EQ(system->currentTitleColor()->rgba8(), UIColor::systemBlueColor()->rgba8());
}

TEST_F(ButtonTitleTest, ImageAndTitleLieSideBySideByAlignmentAndInsets)
{
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame({ { 0, 0 }, { 200, 40 } });
    button->setImage(solidImage(20, 20, 0x00FF00FF), UIControlStateNormal);
    button->setTitle("Rotate", UIControlStateNormal);
    button->layoutIfNeeded();
    CGFloat const w = button->titleLabel()->frame().size.width;
    ASSERT_GT(w, 20);
    // The fitting width is the image's 20 plus the title's width, with no gap between them.
    EXPECT_EQ(button->sizeThatFits({}).width, 20 + w);

    struct Case {
        char const* name;
        NSInteger alignment;
        UIEdgeInsets imageInsets;
        UIEdgeInsets titleInsets;
        CGFloat imageX;
        CGFloat titleX;
    };
    // Image and title form one block 20 + w wide. Centred, it starts at (200 - 20 - w) / 2;
    // right-aligned, it ends at 200. A left title inset of 10 moves the title from 20 to 30.
    // Centred, a right title inset of 10 moves the title left by only 5, so it sits at the centred
    // start + 15.
    Case const cases[] = {
        { "centred", UIControlContentHorizontalAlignmentCenter, {}, {}, (200 - 20 - w) / 2, (200 - 20 - w) / 2 + 20 },
        { "left", UIControlContentHorizontalAlignmentLeft, {}, {}, 0, 20 },
        { "right", UIControlContentHorizontalAlignmentRight, {}, {}, 200 - 20 - w, 200 - w },
        { "left, the title moved by its inset", UIControlContentHorizontalAlignmentLeft, {}, { 0, 10, 0, 0 }, 0, 30 },
        { "left, the image moved by its inset", UIControlContentHorizontalAlignmentLeft, { 0, 6, 0, 0 }, {}, 6, 20 },
        { "centred, a right inset moves half as far", UIControlContentHorizontalAlignmentCenter, {}, { 0, 0, 0, 10 },
            (200 - 20 - w) / 2, (200 - 20 - w) / 2 + 15 },
    };
    for (auto const& c : cases) {
        button->setContentHorizontalAlignment(c.alignment);
        button->setImageEdgeInsets(c.imageInsets);
        button->setTitleEdgeInsets(c.titleInsets);
        button->layoutIfNeeded();
        EXPECT_DOUBLE_EQ(button->imageView()->frame().origin.x, c.imageX) << c.name;
        // The 20 pixel image is centred in the 40 pixel height: (40 - 20) / 2 = 10.
        EXPECT_DOUBLE_EQ(button->imageView()->frame().origin.y, 10) << c.name;
        EXPECT_DOUBLE_EQ(button->titleLabel()->frame().origin.x, c.titleX) << c.name;
    }

    // Drawn: the green image, then the white title beside it on the right.
    button->setBackgroundColor(UIColor::blackColor());
    button->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
    button->setImageEdgeInsets({});
    button->setTitleEdgeInsets({});
    auto picture = renderViewToImage(button.get(), 1);
    ASSERT_TRUE(picture);
    // Left-aligned without insets, the green image covers exactly columns 0 to 19.
    EXPECT_EQ(inkColumns(*picture, isGreen), (std::pair<int, int> { 0, 19 }));
    // The white title ink must stay inside the title frame, which runs from 20 to 20 + w.
    auto const [left, right] = inkColumns(*picture, testsupport::isWhiteInk);
    EXPECT_GE(left, 20);
    EXPECT_LE(right, 20 + w);
}

TEST_F(ButtonTitleTest, AFingerOnTheCurrentTitleTapsTheButton)
{
    auto window = objc::make<UIWindow>(CGRect { { 0, 0 }, { 390, 844 } });
    window->makeKeyAndVisible();
    auto button = UIButton::buttonWithType(UIButtonTypeSystem);
    button->setFrame({ { 100, 300 }, { 190, 44 } });
    button->setTitle("Cancel", UIControlStateNormal);
    button->setTitle("Undo", UIControlStateSelected);
    auto target = objc::make<ActionRecorder>();
    button->addTarget(target, "fired:", UIControlEventTouchUpInside);
    window->addSubview(button);
    button->setSelected(true);
    loop.runUntilIdle();

    auto label = button->titleLabel();
    EXPECT_EQ(label->text(), "Undo") << "what the scripted user reads";
    // Converting to a null view gives window coordinates. The button's centre is 100 + 190 / 2 =
    // 195 across and 300 + 44 / 2 = 322 down, where the centred title's middle should be.
    CGPoint const middle = label->convertPointToView(
        { label->bounds().size.width / 2, label->bounds().size.height / 2 }, nullptr);
    EXPECT_NEAR(middle.x, 195, 0.5);
    EXPECT_NEAR(middle.y, 322, 0.5);
    auto hit = hitTestScreen(middle);
    ASSERT_TRUE(hit);
    EXPECT_TRUE(tapWithFinger(*hit, 1));
    // Even if the hit view is the title label, the tap reaches the button, which sends exactly one
    // action with itself as sender.
    ASSERT_EQ(target->senders.size(), 1u);
    EXPECT_EQ(target->senders[0].get(), button.get());

    // A button without a title shows no label to find.
    button->setTitle("", UIControlStateSelected);
    button->setTitle("", UIControlStateNormal);
    // Only once both the selected and normal titles are empty is the label hidden.
    EXPECT_TRUE(label->isHidden());
}

}
