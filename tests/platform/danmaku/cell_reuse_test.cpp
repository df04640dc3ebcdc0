/*
 * Tests how the overlay makes and reuses cells. Registering a plain UIView class is refused. The
 * identifier "cell" yields a new cell whose label sits inside it. A cell whose item has left is
 * handed out again with its text and zIndex reset but its layer border kept, and it is handed out
 * only once.
 */
#include "platform/uikit/ui_color.h"
#include "tests/platform/danmaku/overlay_fixture.h"

#include <gtest/gtest.h>

using namespace danmaku;
using danmakutest::OverlayFixture;

namespace {

using CellReuseTest = OverlayFixture;

TEST_F(CellReuseTest, RegisteredClassesMakeCellsUnderTheirIdentifierOnly)
{
    EXPECT_FALSE(overlay->registerCellClass(uikit::UIView::staticClass(), "plain"));
    EXPECT_FALSE(overlay->reusableCellWithIdentifier("plain"));
    EXPECT_FALSE(overlay->reusableCellWithIdentifier("unknown"));

    auto cell = overlay->reusableCellWithIdentifier("cell");
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuseIdentifier(), "cell");
    EXPECT_EQ(cell->textLabel()->superview(), cell);
    // With no cell waiting for reuse, each call makes a new one.
    EXPECT_NE(overlay->reusableCellWithIdentifier("cell"), cell);
}

TEST_F(CellReuseTest, ACellThatLeftIsHandedOutAgainPreparedForReuse)
{
    prepareAndPlay();
    // The zIndex is set to 30 so the reset back to 0 can be seen after reuse.
    send("gone", 0)->zIndex = 30;
    at(0);
    auto cell = shown("gone")->cell;
    cell->layer()->setBorderWidth(2);
    cell->layer()->setBorderColor(uikit::UIColor::redColor());
    // By t=5 the item has left, which puts its cell up for reuse.
    at(5);
    ASSERT_FALSE(shown("gone"));

    auto again = overlay->reusableCellWithIdentifier("cell");
    EXPECT_EQ(again, cell);
    EXPECT_EQ(again->textLabel()->text(), "");
    EXPECT_EQ(again->zIndex(), 0);
    // The base reuse step leaves the border to subclasses.
    EXPECT_EQ(again->layer()->borderWidth(), 2);
    EXPECT_NE(overlay->reusableCellWithIdentifier("cell"), cell);
}

TEST_F(CellReuseTest, TheLabelFillsTheCell)
{
    prepareAndPlay();
    // The third argument, 120, becomes the label's width, and the label fills the whole cell.
    send("sized", 0, 120);
    at(0);
    EXPECT_EQ(shown("sized")->cell->textLabel()->frame(), (CGRect { { 0, 0 }, { 120, 30 } }));
}

}
