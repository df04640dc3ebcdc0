/*
 * Tests H5KUIToast against the fixture's window, which is 390 x 844 points. It checks where a
 * toast sits for each alignment pair and when it hides itself on the loop's virtual clock. It also
 * checks how block and inline layout place the icon against the text. The last test checks that an
 * H5KUIToastWindow stays alive while its toast shows and is released after it hides.
 */
#include "runtime/ui/h5k_ui_toast.h"
#include "runtime/ui/h5k_ui_toast_window.h"
#include "tests/runtime/ui/ui_fixture.h"

#include <gtest/gtest.h>

namespace runtimeuitest {
namespace {

using RuntimeToast = RuntimeUIFixture;

Ref<H5KUIToast> toastIn(Ref<uikit::UIView> const& host, std::string text)
{
    // The toast is given its host and is also added to it here, so it sits in the window before
    // show().
    auto toast = objc::make<H5KUIToast>()->initWithSuperView(host, false);
    toast->setLabelText(std::move(text));
    host->addSubview(toast);
    return toast;
}

TEST_F(RuntimeToast, ItSitsWhereItsAlignmentsSay)
{
    struct Case {
        uikit::NSInteger alignment;
        uikit::NSInteger vertical;
        char const* expectedX;
        char const* expectedY;
    } const cases[] = {
        { H5KUIToastAlignmentCenter, H5KUIToastVerticalAlignmentBottom, "centre", "bottom" },
        { H5KUIToastAlignmentLeft, H5KUIToastVerticalAlignmentTop, "left", "top" },
        { H5KUIToastAlignmentRight, H5KUIToastVerticalAlignmentCenter, "right", "centre" },
    };
    for (auto const& c : cases) {
        auto toast = toastIn(window, "Saved");
        toast->setAlignment(c.alignment);
        toast->setVerticalAlignment(c.vertical);
        toast->show(true);
        CGRect const f = toast->frame();
        // Left and right mean a 20-point inset from the window's edges, and centre means a midX
        // within half a point of 195. Any other position yields "?", which shows in the failure
        // text.
        std::string const x = f.origin.x == 20 ? "left" : uikit::CGRectGetMaxX(f) == 390 - 20 ? "right" : std::abs(uikit::CGRectGetMidX(f) - 195) < 0.5 ? "centre" : "?";
        // Top and bottom use an 80-point inset from the 844-point height, and centre means a midY
        // within half a point of 422.
        std::string const y = f.origin.y == 80 ? "top" : uikit::CGRectGetMaxY(f) == 844 - 80 ? "bottom" : std::abs(uikit::CGRectGetMidY(f) - 422) < 0.5 ? "centre" : "?";
        EXPECT_EQ(x, c.expectedX);
        EXPECT_EQ(y, c.expectedY);
        // hide(false) removes the toast at once, so the next case's toast starts alone.
        toast->hide(false);
    }
}

TEST_F(RuntimeToast, ItHidesItselfWhenItsTimeRunsOutOnTheLoopsClock)
{
    auto shortToast = toastIn(window, "short");
    auto longToast = toastIn(window, "long");
    longToast->setAutoHideTime(3.5);
    shortToast->show(true);
    longToast->show(true);
    // At 1.99 s the default toast still shows. After another 0.27 s, past 2 s plus a 0.25 s fade,
    // it has left its superview.
    loop.advance(1.99);
    EXPECT_TRUE(shortToast->isShowing());
    loop.advance(0.02 + 0.25);
    EXPECT_FALSE(shortToast->superview()) << "faded and gone";
    EXPECT_TRUE(longToast->superview());
    // The 3.5 s toast survives 2.26 s and is gone by 4.01 s, which is past 3.5 + 0.25.
    loop.advance(1.5 + 0.25);
    EXPECT_FALSE(longToast->superview());

    auto closed = toastIn(window, "closed");
    closed->show(true);
    closed->hide(false);
    EXPECT_FALSE(closed->superview()) << "at once";
}

TEST_F(RuntimeToast, BlockLayoutPutsTheIconAboveAndInlineBeside)
{
    auto toast = toastIn(window, "with icon");
    // A 4 x 4 RGBA image needs 64 bytes, all 255 here.
    toast->setIconImage(uikit::UIImage::imageWithRGBA(4, 4, std::vector<std::uint8_t>(64, 255)));
    toast->setImageSize(24, 24);
    toast->show(true);
    auto const icon = toast->subviews()[0]->frame();
    auto const text = toast->subviews()[1]->frame();
    EXPECT_EQ(icon.size, (CGSize { 24, 24 }));
    // In the default block layout the icon's bottom edge is at or above the text's top.
    EXPECT_LE(uikit::CGRectGetMaxY(icon), text.origin.y);
    toast->setLayoutMode(H5KUIToastLayoutModeInline);
    toast->show(true);
    // After switching to inline and showing again, the icon's right edge is at or left of the
    // text's left edge.
    EXPECT_LE(uikit::CGRectGetMaxX(toast->subviews()[0]->frame()), toast->subviews()[1]->frame().origin.x);
}

TEST_F(RuntimeToast, AToastWindowIsHeldWhileItsToastShows)
{
    Weak<H5KUIToastWindow> weak;
    {
        // The only strong reference ends with this block, so weak tells whether anything else
        // holds the window.
        auto toastWindow = objc::make<H5KUIToastWindow>()->initWithSuperView(root->view(), false);
        toastWindow->toast()->setLabelText("old system");
        toastWindow->show(true);
        weak = toastWindow;
        EXPECT_FALSE(toastWindow->isHidden());
        EXPECT_EQ(toastWindow->windowLevel(), H5KUIToastWindow::kWindowLevel);
    }
    // One second in, the toast is still showing and the window is still alive.
    loop.advance(1);
    ASSERT_TRUE(weak.lock());
    // After 2.5 s in all and an idle run, the toast has hidden and the window has been released.
    loop.advance(1.5);
    loop.runUntilIdle();
    EXPECT_FALSE(weak.lock());
}

}
}
