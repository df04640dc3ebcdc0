/*
 * Tests runtime::screenshot and checkImageIsPureWhite on a 30 x 30 page view. It checks which
 * region codes see a drawn block, how a clip rect maps to pixels at the screen's scale, and that
 * empty or missing captures come back null. It also checks how transparency and near-white count,
 * and that the screenshot preparation hook runs before drawing. One test replaces that hook, so
 * TearDown puts TMBWebEngine::refreshSnapshots back.
 */
#include "platform/uikit/ui_color.h"
#include "platform/uikit/ui_image.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_view.h"
#include "runtime/ui/ui_image_capture.h"
#include "runtime/web/tmb_web_engine.h"
#include "tests/runtime/ui/ui_fixture.h"

#include <gtest/gtest.h>

namespace runtimeuitest {
namespace {

// A white 30 x 30 page with an optional black block, drawn at scale 1.
class ImageCapture : public RuntimeUIFixture {
protected:
    void SetUp() override
    {
        // At scale 1 each point is one pixel, so the case rectangles below land on whole pixels.
        uikit::UIScreen::mainScreen()->setScale(1);
        page->setBackgroundColor(uikit::UIColor::whiteColor());
    }

    void TearDown() override
    {
        // Puts back TMBWebEngine::refreshSnapshots as the preparation hook, so a test's
        // replacement doesn't run in later tests.
        runtime::setScreenshotPreparation(&TMBWebEngine::refreshSnapshots);
        RuntimeUIFixture::TearDown();
    }

    void drawBlock(CGRect rect)
    {
        auto block = objc::make<uikit::UIView>(rect);
        block->setBackgroundColor(uikit::UIColor::blackColor());
        page->addSubview(block);
    }

    Ref<uikit::UIView> page = objc::make<uikit::UIView>(CGRect { { 0, 0 }, { 30, 30 } });
};

struct RegionCase {
    char const* name;
    std::optional<CGRect> block;
    // Indexed by region code: 0 top third, 1 bottom third, 2 centre, 3 whole.
    bool white[4];
};

// Regions: 0 top third, 1 bottom third, 2 centre, 3 whole.
TEST_F(ImageCapture, EachRegionIsWhiteOnlyWhenNothingIsDrawnInIt)
{
    // On 30 rows the thirds are rows 0-9 and 20-29. The top block is in rows 0-3 and the bottom
    // block in rows 27-29. The dot at (1,14) is in the middle band but left of the centre region,
    // so only the whole-image check sees it.
    RegionCase const cases[] = {
        { "blank page", std::nullopt, { true, true, true, true } },
        { "block at the top", CGRect { { 0, 0 }, { 30, 4 } }, { false, true, true, false } },
        { "block at the bottom", CGRect { { 0, 27 }, { 30, 3 } }, { true, false, true, false } },
        { "dot in the centre", CGRect { { 14, 14 }, { 2, 2 } }, { true, true, false, false } },
        { "dot in a corner of the middle band", CGRect { { 1, 14 }, { 2, 2 } }, { true, true, true, false } },
    };
    for (auto const& c : cases) {
        // The same page is reused, so the previous case's block is removed first.
        for (auto const& view : page->subviews())
            view->removeFromSuperview();
        if (c.block)
            drawBlock(*c.block);
        auto image = runtime::screenshot(page.get(), page->bounds());
        ASSERT_TRUE(image) << c.name;
        for (int option = 0; option < 4; ++option)
            EXPECT_EQ(runtime::checkImageIsPureWhite(image.get(), option), c.white[option]) << c.name << " region " << option;
        // Code 17 gives the same answer as code 3, the whole image.
        EXPECT_EQ(runtime::checkImageIsPureWhite(image.get(), 17), c.white[3]) << c.name << ": codes outside 0-2 check the whole";
    }
}

TEST_F(ImageCapture, TheClipSelectsPixelsAtTheScreensScale)
{
    uikit::UIScreen::mainScreen()->setScale(2);
    drawBlock({ { 20, 0 }, { 10, 30 } });
    auto left = runtime::screenshot(page.get(), { { 0, 0 }, { 20, 30 } });
    ASSERT_TRUE(left);
    // A 20 x 30 point clip at scale 2 is 40 x 60 pixels, and the image reports scale 2.
    EXPECT_EQ(left->pixelWidth(), 40);
    EXPECT_EQ(left->pixelHeight(), 60);
    EXPECT_DOUBLE_EQ(left->scale(), 2);
    // The left clip ends at x = 20, exactly where the block starts, so none of it is captured.
    EXPECT_TRUE(runtime::checkImageIsPureWhite(left.get(), 3));
    // This clip spans x 15-30 and overlaps the block's x 20-30.
    auto right = runtime::screenshot(page.get(), { { 15, 0 }, { 15, 30 } });
    ASSERT_TRUE(right);
    EXPECT_FALSE(runtime::checkImageIsPureWhite(right.get(), 3));
}

TEST_F(ImageCapture, NothingCapturedIsNullAndCountsAsWhite)
{
    EXPECT_FALSE(runtime::screenshot(nullptr, { { 0, 0 }, { 10, 10 } }));
    // A clip wholly outside the 30 x 30 bounds, a null view and a zero-size view each give null,
    // and a null image counts as white.
    EXPECT_FALSE(runtime::screenshot(page.get(), { { 40, 40 }, { 10, 10 } }));
    auto empty = objc::make<uikit::UIView>(CGRect {});
    EXPECT_FALSE(runtime::screenshot(empty.get(), {}));
    EXPECT_TRUE(runtime::checkImageIsPureWhite(nullptr, 3));
}

TEST_F(ImageCapture, TransparentPixelsLookWhiteButOtherColoursDoNot)
{
    page->setBackgroundColor(uikit::UIColor::clearColor());
    EXPECT_TRUE(runtime::checkImageIsPureWhite(runtime::screenshot(page.get(), page->bounds()).get(), 3));
    // Clear pixels count as white, but a white of 0.99 is not exactly white, so the check fails.
    page->setBackgroundColor(uikit::UIColor::colorWithWhite(0.99, 1));
    EXPECT_FALSE(runtime::checkImageIsPureWhite(runtime::screenshot(page.get(), page->bounds()).get(), 3));
}

// Pages' pixels are fetched right before the picture is taken.
TEST_F(ImageCapture, ThePreparationRunsBeforeTheViewsAreDrawn)
{
    // The hook draws a full black block. A non-white capture shows the hook ran before the views
    // were drawn.
    runtime::setScreenshotPreparation([this] { drawBlock({ { 0, 0 }, { 30, 30 } }); });
    EXPECT_FALSE(runtime::checkImageIsPureWhite(runtime::screenshot(page.get(), page->bounds()).get(), 3));
}

}
}
