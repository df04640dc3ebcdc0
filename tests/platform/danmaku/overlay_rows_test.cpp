/*
 * Checks which row the overlay gives a new comment. One table places two comments at chosen widths
 * and times; another sends four comments at once into views of various heights. Two crowding tests
 * cover waiting while all three rows are busy and subview order by z-index. Rows are 30 points
 * tall in the 300 x 90 fixture, so row n sits at y = 30n.
 */
#include "tests/platform/danmaku/overlay_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace danmaku;
using danmakutest::OverlayFixture;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A comment "ahead" of the given width enters at 0; "next" comes due later.
struct RowCase {
    // Also becomes the suffix of the generated test name.
    char const* name;
    CGFloat aheadWidth;
    CGFloat nextWidth;
    double nextTime;
    // Row the "next" comment is expected to take, counted from 0 at the top.
    std::size_t expectedRow;
};

class OverlayRowTest : public OverlayFixture, public ::testing::WithParamInterface<RowCase> { };

// At 300 points wide a comment crosses 300 plus its width in 5 s: 100 points move at 80 pt/s and
// are fully in after 1.25 s. So the ahead comment still blocks row 0 at 1 s and no longer does at
// 1.5 s. 50 points at 70 pt/s leaves at 5 s, while 300 points entering at 1.5 at 120 pt/s reaches
// x 0 at 4 s and would catch it. The reverse order never closes the gap.
TEST_P(OverlayRowTest, ACommentTakesTheFirstRowWhereItOverlapsNothing)
{
    auto const& c = GetParam();
    prepareAndPlay();
    send("ahead", 0, c.aheadWidth);
    at(0);
    send("next", c.nextTime, c.nextWidth);
    at(c.nextTime);
    auto next = shown("next");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->row, c.expectedRow);
    // Row index and cell position must agree: row 1 puts the cell at y 30.
    EXPECT_EQ(next->cell->frame().origin.y, 30.0 * c.expectedRow);
}

INSTANTIATE_TEST_SUITE_P(Rows, OverlayRowTest,
    ::testing::Values(
        RowCase { "SameTime", 100, 100, 0, 1 },
        RowCase { "AheadNotFullyIn", 100, 100, 1, 1 },
        RowCase { "AheadInAndOutFirst", 100, 100, 1.5, 0 },
        // The longer one moves faster and would catch up before the shorter one is out.
        RowCase { "FasterWouldCatchUp", 50, 300, 1.5, 1 },
        RowCase { "SlowerBehindFaster", 300, 50, 3, 0 }),
    [](auto const& info) { return std::string(info.param.name); });

// Four comments at once into a view of the given height, which a page chooses.
struct HeightCase {
    char const* name;
    CGFloat height;
    // Rows of the shown comments in the order shownComments() reports them.
    std::vector<std::size_t> rowsTaken;
};

class OverlayHeightTest : public OverlayFixture, public ::testing::WithParamInterface<HeightCase> { };

TEST_P(OverlayHeightTest, CommentsTakeTheTopRowsHoweverTallTheView)
{
    auto const& c = GetParam();
    // The frame is changed before preparation, so the overlay lays out rows for this height from
    // the start.
    overlay->setFrame({ { 0, 0 }, { 300, c.height } });
    prepareAndPlay();
    for (auto text : { "first", "second", "third", "fourth" })
        send(text, 0);
    at(0);
    std::vector<std::size_t> rows;
    for (auto const& shown : overlay->shownComments())
        rows.push_back(shown.row);
    EXPECT_EQ(rows, c.rowsTaken);
    // Comments that find no row are kept waiting rather than dropped: four sent minus the rows
    // taken.
    EXPECT_EQ(overlay->waitingComments().size(), 4 - c.rowsTaken.size());
}

INSTANTIATE_TEST_SUITE_P(Heights, OverlayHeightTest,
    ::testing::Values(
        HeightCase { "TallerThanAnyScreen", 1e13, { 0, 1, 2, 3 } },
        HeightCase { "PastEveryRowNumber", 1e300, { 0, 1, 2, 3 } },
        // Less than one row still shows one.
        HeightCase { "Negative", -90, { 0 } }),
    [](auto const& info) { return std::string(info.param.name); });

using OverlayCrowdTest = OverlayFixture;

// Ninety points hold three rows, so the fourth comment waits. By 1.5 s the first 100-point comment
// in row 0 has been fully in for 0.25 s, so the waiting one enters row 0, and enteredAt records
// that play time rather than its own due time of 0.
TEST_F(OverlayCrowdTest, ACommentWaitsWhileEveryRowIsBusy)
{
    prepareAndPlay();
    for (auto text : { "first", "second", "third", "fourth" })
        send(text, 0);
    at(0);
    EXPECT_THAT(textsOnScreen(), ElementsAre("first", "second", "third"));
    EXPECT_EQ(overlay->waitingComments().size(), 1u);

    at(1.5);
    auto fourth = shown("fourth");
    ASSERT_TRUE(fourth);
    EXPECT_EQ(fourth->row, 0u);
    EXPECT_EQ(fourth->enteredAt, 1.5);
    EXPECT_THAT(overlay->waitingComments(), IsEmpty());
}

// Subviews are listed back to front. "front" (z 30) and "back" (z 0) enter together, and "middle"
// (z 10) enters later at 0.1, yet it lands between them. Each z-index is set after send() but
// before the frame that places it; it still counts because FakeOwner::cell() reads it only when
// the cell is made.
TEST_F(OverlayCrowdTest, CellsStandInZIndexOrderWhateverTheirOrderOfEntry)
{
    prepareAndPlay();
    auto front = send("front", 0);
    front->zIndex = 30;
    send("back", 0);
    at(0);
    send("middle", 0)->zIndex = 10;
    at(0.1);
    std::vector<std::string> backToFront;
    for (auto const& subview : overlay->subviews())
        backToFront.push_back(objc::ref_cast<CommentCell>(subview)->textLabel()->text());
    EXPECT_THAT(backToFront, ElementsAre("back", "middle", "front"));
}

}
