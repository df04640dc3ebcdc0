// What a presented alert controller looks like in the window's picture.

#include "platform/uikit/cg_geometry.h"
#include "platform/uikit/ui_action_sheet.h"
#include "platform/uikit/render.h"
#include "platform/uikit/ui_alert_controller.h"
#include "platform/uikit/ui_alert_controller_view.h"
#include "platform/uikit/ui_device.h"
#include "platform/uikit/ui_popover_presentation_controller.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_window.h"
#include "tests/platform/uikit/uikit_fixture.h"
#include "tests/support/pixel_probes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace uikit;
using testsupport::isBlueInk;
using testsupport::isColour;
using testsupport::isDarkInk;
using testsupport::isRedInk;
using testsupport::pixelsIn;
using testsupport::PixelRegion;

namespace {

constexpr std::uint32_t kPage = 0xFFFFFFFF;
// White under the black dimming of 0.2.
constexpr std::uint32_t kDimmedPage = 0xCCCCCCFF;
// The card's fill, expected just inside the card's top and along the popover arrow.
constexpr std::uint32_t kCard = 0xF7F7F7FF;

// Turns a rect into a PixelRegion of left, top, right and bottom, truncating each to int. For
// example, origin (8, 100) with size 374 x 57 gives 8, 100, 382, 157.
PixelRegion regionOf(CGRect r)
{
    return { static_cast<int>(r.origin.x), static_cast<int>(r.origin.y), static_cast<int>(CGRectGetMaxX(r)),
        static_cast<int>(CGRectGetMaxY(r)) };
}

class AlertControllerViewTest : public uikittest::UIKitFixture {
protected:
    AlertControllerViewTest()
    {
        // The white root background is what the page and dimmed colours are measured against; 0.8
        // of 0xFF is 204, or 0xCC, in each colour channel.
        root->view()->setBackgroundColor(UIColor::whiteColor());
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        // Drains the loop so the window is laid out before any presentation.
        loop.runUntilIdle();
    }

    Ref<UIAlertController> make(std::string title, std::string message, NSInteger style,
        std::vector<std::pair<std::string, NSInteger>> const& actions)
    {
        auto alert = UIAlertController::alertControllerWithTitle(std::move(title), std::move(message), style);
        for (auto const& [name, actionStyle] : actions)
            alert->addAction(UIAlertAction::actionWithTitle(name, actionStyle, nullptr));
        return alert;
    }

    // Presents the controller and answers the window's picture, one pixel a point.
    Ref<UIImage> shown(Ref<UIAlertController> const& alert)
    {
        root->presentViewControllerAnimatedCompletion(alert, true, nullptr);
        loop.runUntilIdle();
        // Renders the whole window at scale 1, so image pixels and window points coincide for the
        // coordinates the tests read.
        return renderViewToImage(window.get(), 1);
    }

    // Reads the card's frame from the controller's view, which must be a UIAlertControllerView.
    // The tests compare this frame directly with window pixels.
    static CGRect cardOf(UIAlertController& alert) { return objc::ref_cast<UIAlertControllerView>(alert.view())->card()->frame(); }

    Ref<UIWindow> window = objc::make<UIWindow>(UIScreen::mainScreen()->bounds());
    Ref<UIViewController> root = objc::make<UIViewController>();
};

TEST_F(AlertControllerViewTest, AnAlertIsACardInTheMiddleOfTheDimmedScreenWithItsFieldAndButtonsSideBySide)
{
    auto alert = make("Delete the note?", "It cannot be undone.", UIAlertControllerStyleAlert,
        { { "Delete", UIAlertActionStyleDestructive }, { "Keep", UIAlertActionStyleCancel } });
    alert->addTextFieldWithConfigurationHandler([](Ref<UITextField> field) { field->setPlaceholder("Reason"); });
    auto image = shown(alert);
    ASSERT_TRUE(image);
    CGRect const card = cardOf(*alert);
    // The alert card is 270 wide and centred at (195, 422), half of 390 and 844, the screen width
    // and height that the other tests' numbers assume.
    EXPECT_EQ(card.size.width, 270);
    EXPECT_EQ(CGRectGetMidX(card), 195);
    EXPECT_EQ(CGRectGetMidY(card), 422);

    // (10, 10) lies outside the card, so it shows the dimmed page.
    EXPECT_TRUE(isColour(image->pixelAt(10, 10), kDimmedPage)) << std::hex << image->pixelAt(10, 10);
    EXPECT_TRUE(isColour(image->pixelAt(195, static_cast<int>(card.origin.y) + 8), kCard));
    // The top 44 points of the card hold the title, counted as more than 50 dark pixels.
    EXPECT_GT(pixelsIn(*image, regionOf({ card.origin, { card.size.width, 44 } }), isDarkInk), 50) << "the title";

    auto field = alert->textFields()[0];
    // The field's superview bounds, converted into window coordinates, are the field's box, and
    // both of its corners must lie inside the card.
    CGRect const box = field->superview()->convertRectToView(field->superview()->bounds(), window);
    EXPECT_TRUE(CGRectContainsPoint(card, box.origin) && CGRectContainsPoint(card, { CGRectGetMaxX(box), CGRectGetMaxY(box) }));
    // Three points in from the box's left edge, at its middle height, the box has the page colour
    // rather than the card's.
    EXPECT_TRUE(isColour(image->pixelAt(static_cast<int>(box.origin.x) + 3, static_cast<int>(CGRectGetMidY(box))), kPage)) << "the field's box";

    // The buttons' row: the cancel button on the left.
    CGFloat const row = CGRectGetMaxY(card) - 44;
    // Two buttons share the bottom 44-point row, each half the card's width; with a 270 card each
    // half is 135 wide.
    PixelRegion const left = regionOf({ { card.origin.x, row }, { card.size.width / 2, 44 } });
    PixelRegion const right = regionOf({ { CGRectGetMidX(card), row }, { card.size.width / 2, 44 } });
    // Cancel style draws blue ink and destructive style red ink. Keep, the cancel action, sits on
    // the left although it was added second.
    EXPECT_GT(pixelsIn(*image, left, isBlueInk), 20) << "Keep";
    EXPECT_EQ(pixelsIn(*image, left, isRedInk), 0);
    EXPECT_GT(pixelsIn(*image, right, isRedInk), 20) << "Delete";
    EXPECT_EQ(pixelsIn(*image, right, isBlueInk), 0);
    // A pixel on the row's top line, 30 points in, has green below 0xF0, under the card's 0xF7, so
    // a separator is drawn there rather than the fill.
    EXPECT_LT(testsupport::greenOf(image->pixelAt(static_cast<int>(card.origin.x) + 30, static_cast<int>(row))), 0xF0) << "the hairline";
}

TEST_F(AlertControllerViewTest, MoreThanTwoButtonsStackWithTheCancelButtonLast)
{
    auto alert = make("Choose", "", UIAlertControllerStyleAlert,
        { { "Cancel", UIAlertActionStyleCancel }, { "Remove", UIAlertActionStyleDestructive }, { "Keep", UIAlertActionStyleDefault } });
    auto image = shown(alert);
    CGRect const card = cardOf(*alert);
    // rowFromBottom(n) is the nth 44-point row counted up from the card's bottom. With three
    // buttons, rows 3, 2 and 1 hold Remove, Keep and Cancel.
    auto rowFromBottom = [&](int n) { return regionOf({ { card.origin.x, CGRectGetMaxY(card) - 44 * n }, { card.size.width, 44 } }); };
    // Three buttons stack one per row in the order they were added, except the cancel action,
    // which goes to the bottom although it was added first.
    EXPECT_GT(pixelsIn(*image, rowFromBottom(3), isRedInk), 20) << "Remove first";
    EXPECT_GT(pixelsIn(*image, rowFromBottom(2), isBlueInk), 20) << "then Keep";
    EXPECT_GT(pixelsIn(*image, rowFromBottom(1), isBlueInk), 20) << "Cancel last";
    EXPECT_EQ(pixelsIn(*image, rowFromBottom(1), isRedInk), 0);
}

TEST_F(AlertControllerViewTest, AnActionSheetRisesFromTheBottomWithItsCancelButtonApart)
{
    auto sheet = make("Share the note", "", UIAlertControllerStyleActionSheet,
        { { "Copy", UIAlertActionStyleDefault }, { "Delete", UIAlertActionStyleDestructive }, { "Cancel", UIAlertActionStyleCancel } });
    auto image = shown(sheet);
    CGRect const card = cardOf(*sheet);
    // The sheet card is inset 8 on each side (8 + 374 + 8 = 390) and ends 8 above a separate
    // 57-point cancel button, which itself sits 8 above the bottom: 844 - 8 - 57 - 8 = 771.
    EXPECT_EQ(card.origin.x, 8);
    EXPECT_EQ(card.size.width, 374);
    EXPECT_EQ(CGRectGetMaxY(card), 844 - 8 - 57 - 8);

    EXPECT_TRUE(isColour(image->pixelAt(10, 10), kDimmedPage));
    // Four points below the card is the gap between the card and the cancel button, which shows
    // the dimmed page.
    EXPECT_TRUE(isColour(image->pixelAt(195, static_cast<int>(CGRectGetMaxY(card)) + 4), kDimmedPage)) << "the gap";
    // The cancel button's region runs from left 8, top 779 to right 382, bottom 836.
    PixelRegion const cancel { 8, 844 - 8 - 57, 382, 844 - 8 };
    // (20, 808) lies within the cancel button, which has the card's fill.
    EXPECT_TRUE(isColour(image->pixelAt(20, 844 - 8 - 28), kCard));
    EXPECT_GT(pixelsIn(*image, cancel, isBlueInk), 20) << "Cancel";
    // Sheet rows are 57 points high. With Cancel taken out of the card, its bottom row is Delete
    // and the row above it is Copy.
    PixelRegion const last = regionOf({ { card.origin.x, CGRectGetMaxY(card) - 57 }, { card.size.width, 57 } });
    PixelRegion const first = regionOf({ { card.origin.x, CGRectGetMaxY(card) - 2 * 57 }, { card.size.width, 57 } });
    EXPECT_GT(pixelsIn(*image, last, isRedInk), 20) << "Delete";
    EXPECT_GT(pixelsIn(*image, first, isBlueInk), 20) << "Copy";
    EXPECT_GT(card.size.height, 2 * 57) << "the title above the buttons";
}

TEST_F(AlertControllerViewTest, OnThePadASheetIsAPopoverPointingAtItsSourceWithoutCancelButtonOrDimming)
{
    // The idiom is set once before the loop, so every sheet made in it is built for the pad.
    UIDevice::setUserInterfaceIdiom(UIUserInterfaceIdiomPad);
    // Each case places a 40 x 40 anchor; below tells whether the popover is expected under it or
    // above it.
    struct Case {
        char const* name;
        CGRect source;
        bool below;
    } const cases[] = {
        { "room below", { { 100, 100 }, { 40, 40 } }, true },
        { "at the bottom", { { 250, 780 }, { 40, 40 } }, false },
    };
    for (auto const& c : cases) {
        auto anchor = objc::make<UIView>(c.source);
        root->view()->addSubview(anchor);
        auto sheet = make("", "", UIAlertControllerStyleActionSheet, { { "Copy", UIAlertActionStyleDefault }, { "Cancel", UIAlertActionStyleCancel } });
        sheet->popoverPresentationController()->setSourceView(anchor);
        // The source rect is the anchor's own bounds, so the popover points at the whole anchor.
        sheet->popoverPresentationController()->setSourceRect(anchor->bounds());
        auto image = shown(sheet);
        CGRect const card = cardOf(*sheet);
        // Only Copy becomes a row, because Cancel gets no button in a popover, so the card is one
        // 57-point row.
        EXPECT_EQ(card.size.height, 57) << c.name << ": one row, no cancel button";
        // A 13-point gap separates card and source. Below an anchor spanning y 100 to 140 the card
        // starts at 153; above one starting at y 780 it ends at 767.
        if (c.below)
            EXPECT_EQ(card.origin.y, CGRectGetMaxY(c.source) + 13) << c.name;
        else
            EXPECT_EQ(CGRectGetMaxY(card), c.source.origin.y - 13) << c.name;
        // (2, 2) is far from both anchors and shows the page undimmed, because a popover does not
        // dim.
        EXPECT_TRUE(isColour(image->pixelAt(2, 2), kPage)) << c.name << ": nothing dimmed";
        EXPECT_GT(pixelsIn(*image, regionOf(card), isBlueInk), 20) << c.name;

        // The arrow: card colour between the card's edge and the source, on the source's middle only.
        int const middle = static_cast<int>(CGRectGetMidX(c.source));
        // The arrow is probed 5 points outside the card edge that faces the source, inside the
        // 13-point gap.
        int const y = static_cast<int>(c.below ? card.origin.y - 5 : CGRectGetMaxY(card) + 5);
        // At the source's middle x the arrow shows card colour; 20 points to the side it shows
        // page, so the arrow is narrow.
        EXPECT_TRUE(isColour(image->pixelAt(middle, y), kCard)) << c.name << std::hex << image->pixelAt(middle, y);
        EXPECT_TRUE(isColour(image->pixelAt(middle + 20, y), kPage)) << c.name;

        // Dismissing the sheet and removing the anchor restore root's view for the next case.
        root->dismissViewControllerAnimatedCompletion(false, nullptr);
        loop.runUntilIdle();
        anchor->removeFromSuperview();
    }
}

// The older action sheet draws as the newer one: over the dimmed window its title and rows in a
// card at the bottom (the destructive row red), the cancel button apart; a tap takes it away.
TEST_F(AlertControllerViewTest, TheOlderActionSheetDrawsItsTitleAndRowsAsTheNewerOneAndGoesAtATap)
{
    // Arguments are title, a null, the cancel title, the destructive title and the other titles;
    // the checks below show which is which.
    auto sheet = objc::make<UIActionSheet>()->initWithTitle("Share to", nullptr, "Cancel", "Report", { "Friends", "Moments" });
    sheet->showInView(root->view());
    loop.runUntilIdle();
    auto image = renderViewToImage(window.get(), 1);
    // card() is checked together with the image before its frame is read.
    ASSERT_TRUE(image && sheet->card());
    CGRect const card = sheet->card()->frame();
    EXPECT_EQ(card.origin.x, 8);
    // Same geometry as the newer sheet: the card ends at 771, leaving 8 + 57 + 8 for the gap, the
    // cancel button and the margin.
    EXPECT_EQ(CGRectGetMaxY(card), 844 - 8 - 57 - 8);
    // Three 57-point rows take 171, so a taller card has room for the title.
    EXPECT_GT(card.size.height, 3 * 57) << "the title above the rows";

    EXPECT_TRUE(isColour(image->pixelAt(10, 10), kDimmedPage));
    PixelRegion const cancel { 8, 844 - 8 - 57, 382, 844 - 8 };
    EXPECT_GT(pixelsIn(*image, cancel, isBlueInk), 20) << "Cancel";
    auto row = [&](int fromBottom) {
        return regionOf({ { card.origin.x, CGRectGetMaxY(card) - fromBottom * 57 }, { card.size.width, 57 } });
    };
    // Counted up from the card's bottom: Moments, then Friends, then the red destructive Report on
    // top.
    EXPECT_GT(pixelsIn(*image, row(1), isBlueInk), 20) << "Moments";
    EXPECT_GT(pixelsIn(*image, row(2), isBlueInk), 20) << "Friends";
    EXPECT_GT(pixelsIn(*image, row(3), isRedInk), 20) << "Report";
    // The header is whatever lies above the three rows. More than 20 pixels there that isColour
    // does not match to the card, with 16 as its third argument, count as the title.
    PixelRegion const header = regionOf({ card.origin, { card.size.width, card.size.height - 3 * 57 } });
    EXPECT_GT(pixelsIn(*image, header, [](std::uint32_t p) { return !isColour(p, kCard, 16); }), 20) << "the title";

    // Tapping index 1 answers true. Once the loop drains, the sheet is gone from its superview and
    // the dimming has gone with it.
    EXPECT_TRUE(sheet->tapButtonAtIndex(1));
    loop.runUntilIdle();
    EXPECT_FALSE(sheet->superview());
    EXPECT_TRUE(isColour(renderViewToImage(window.get(), 1)->pixelAt(10, 10), kPage)) << "no longer dimmed";
}

}
