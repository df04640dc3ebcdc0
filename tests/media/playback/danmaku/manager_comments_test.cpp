/*
 * Tests the comments the danmaku manager builds through sendDanmaku. It checks when each comes
 * into view for a given delay and the DemoDanmakuModel fields it sets. It also checks that a
 * comment sent before preparing is dropped. widthOfComment must equal the label width of the text
 * in the system font of 20 plus one, and the shown cell must take that as its frame width.
 */
#include "media/playback/danmaku/demo_danmaku_model.h"
#include "platform/uikit/ui_label.h"
#include "tests/media/playback/danmaku/manager_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

using danmakutest::ManagerFixture;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// One instantiation: a test name, a sendDanmaku call and the expected lead before the comment
// shows.
struct SendCase {
    char const* name;
    std::function<void(H5DanmakuManager&)> send;
    // Seconds after sending.
    double comesIntoViewAfter;
};

class DanmakuManagerSendTest : public ManagerFixture, public ::testing::WithParamInterface<SendCase> { };

TEST_P(DanmakuManagerSendTest, ACommentComesIntoViewHalfASecondAfterItsDelay)
{
    start();
    // Starts the sending at 2.05 s, away from zero and between two ticks.
    loop.advance(2.05);
    GetParam().send(*manager);
    double const sentAt = manager->playTime();

    // Checks 0.15 s before the expected moment, then 0.05 s after it.
    loop.advance(GetParam().comesIntoViewAfter - 0.15);
    EXPECT_THAT(textsOnScreen(), IsEmpty());
    loop.advance(0.2);
    ASSERT_THAT(textsOnScreen(), ElementsAre("hello"));
    auto const& shown = manager->danmakuView()->shownComments().front();
    // The comment's time is the sending play time plus the lead: with time 3, sentAt + 3.5.
    EXPECT_NEAR(shown.comment->time(), sentAt + GetParam().comesIntoViewAfter, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Delays, DanmakuManagerSendTest,
    ::testing::Values(
        SendCase { "TimeThree", [](H5DanmakuManager& m) { m.sendDanmaku("hello", uikit::UIColor::whiteColor(), 3); }, 3.5 },
        SendCase { "TimeZero", [](H5DanmakuManager& m) { m.sendDanmaku("hello", uikit::UIColor::whiteColor(), 0); }, 0.5 },
        SendCase { "WithoutTime", [](H5DanmakuManager& m) { m.sendDanmaku("hello", uikit::UIColor::whiteColor()); }, 0.5 }),
    [](auto const& info) { return std::string(info.param.name); });

using DanmakuManagerModelTest = ManagerFixture;

TEST_F(DanmakuManagerModelTest, ASentCommentIsAnOwnTypeZeroModelInTheSystemFontOfTwenty)
{
    start();
    manager->sendDanmaku("styled", uikit::UIColor::greenColor(), 10);
    auto const& waiting = manager->danmakuView()->waitingComments();
    ASSERT_EQ(waiting.size(), 1u);
    // Time 10 keeps the comment among the waiting ones, where it can be inspected.
    auto model = objc::ref_cast<DemoDanmakuModel>(waiting.front());
    ASSERT_TRUE(model);
    EXPECT_EQ(model->type(), 0);
    EXPECT_TRUE(model->selfFlag());
    EXPECT_EQ(model->text(), "styled");
    EXPECT_TRUE(model->textColor()->isEqual(uikit::UIColor::greenColor().get()));
    EXPECT_TRUE(model->textFont()->isEqual(uikit::UIFont::systemFontOfSize(20).get()));
}

TEST_F(DanmakuManagerModelTest, ACommentSentBeforePreparingIsDropped)
{
    // Sent before prepareDanmakus, so it never reaches the overlay's waiting list.
    manager->sendDanmaku("too early", uikit::UIColor::whiteColor());
    start();
    loop.advance(1);
    EXPECT_THAT(manager->danmakuView()->waitingComments(), IsEmpty());
    EXPECT_THAT(textsOnScreen(), IsEmpty());
}

class DanmakuManagerWidthTest : public ManagerFixture, public ::testing::WithParamInterface<char const*> { };

// Measured apart from the manager, as a label in the system font of 20 measures the text.
CGFloat textWidth(std::string const& text, CGFloat fontSize)
{
    auto label = objc::make<uikit::UILabel>();
    label->setFont(uikit::UIFont::systemFontOfSize(fontSize));
    label->setText(text);
    // An empty size to fit gives the text's natural width.
    return label->sizeThatFits({}).width;
}

TEST_P(DanmakuManagerWidthTest, AWidthIsTheTextsWidthInTheSystemFontOfTwentyPlusOne)
{
    std::string const text = GetParam();
    start();
    manager->sendDanmaku(text, uikit::UIColor::whiteColor());
    auto comment = manager->danmakuView()->waitingComments().front();
    CGFloat const width = manager->widthOfComment(comment, manager->danmakuView());
    EXPECT_EQ(width, textWidth(text, 20) + 1);
    if (!text.empty()) {
        // Wider than at size 17, which shows that size 20 is used; skipped for empty text, where
        // the widths need not differ.
        EXPECT_GT(width, textWidth(text, 17) + 1);
    }

    loop.advance(0.55);
    ASSERT_EQ(manager->danmakuView()->shownComments().size(), 1u);
    // The shown cell's frame takes exactly the computed width.
    EXPECT_EQ(manager->danmakuView()->shownComments().front().cell->frame().size.width, width);
}

// The empty string is included, so the plus-one width holds for no text too.
INSTANTIATE_TEST_SUITE_P(Texts, DanmakuManagerWidthTest, ::testing::Values("", "hi", "A much longer comment"));

}
