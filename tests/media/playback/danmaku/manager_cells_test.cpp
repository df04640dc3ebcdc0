/*
 * Checks the cells the danmaku manager puts on screen: a DemoDanmakuCell's z index, border, label
 * text, colour and font size; how a reused cell is reset; and that WXH5DanmakuManager uses its own
 * model and cell classes. Each test starts the manager through the fixture and advances 0.55 s,
 * just past the half second after which an untimed comment shows.
 */
#include "media/playback/danmaku/demo_danmaku_cell.h"
#include "media/playback/danmaku/wx_danmaku.h"
#include "platform/objc/send.h"
#include "tests/media/playback/danmaku/manager_fixture.h"

#include <gtest/gtest.h>

using danmakutest::ManagerFixture;

namespace {

using DanmakuManagerCellTest = ManagerFixture;

TEST_F(DanmakuManagerCellTest, AnOwnCommentsCellStandsInFrontWithARedBorderColourAndItsText)
{
    start();
    manager->sendDanmaku("mine", uikit::UIColor::blueColor());
    loop.advance(0.55);
    auto const& shown = manager->danmakuView()->shownComments();
    ASSERT_EQ(shown.size(), 1u);
    auto cell = objc::ref_cast<DemoDanmakuCell>(shown.front().cell);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->zIndex(), H5DanmakuManager::kOwnCommentZIndex);
    EXPECT_TRUE(cell->layer()->borderColor()->isEqual(uikit::UIColor::redColor().get()));
    // The border has a red colour but zero width.
    EXPECT_EQ(cell->layer()->borderWidth(), 0);
    auto label = cell->textLabel();
    EXPECT_EQ(label->text(), "mine");
    EXPECT_TRUE(label->textColor()->isEqual(uikit::UIColor::blueColor().get()));
    EXPECT_EQ(label->font()->pointSize(), 20);
}

TEST_F(DanmakuManagerCellTest, AReusedCellLosesItsBorderWidthAndKeepsNoOldText)
{
    start();
    manager->sendDanmaku("first", uikit::UIColor::whiteColor());
    loop.advance(0.55);
    auto first = manager->danmakuView()->shownComments().front().cell;
    // A width is put on the shown cell; pause clears the screen, which gives the cell up for
    // reuse.
    first->layer()->setBorderWidth(3);
    manager->pause();
    manager->play();

    manager->sendDanmaku("second", uikit::UIColor::whiteColor());
    loop.advance(0.55);
    auto const& shown = manager->danmakuView()->shownComments();
    ASSERT_EQ(shown.size(), 1u);
    // The same cell object comes back, with its border width reset and its text replaced.
    EXPECT_EQ(shown.front().cell, first);
    EXPECT_EQ(first->layer()->borderWidth(), 0);
    EXPECT_EQ(first->textLabel()->text(), "second");
}

TEST_F(DanmakuManagerCellTest, ReuseRunsTheBaseStepThenClearsTheBorderWidth)
{
    auto cell = objc::make<DemoDanmakuCell>();
    cell->layer()->setBorderWidth(2);
    cell->setZIndex(30);
    cell->textLabel()->setText("old");
    // prepareForReuse is sent by selector; the base step resets zIndex and text, and the subclass
    // clears the border width.
    objc::send(cell, "prepareForReuse");
    EXPECT_EQ(cell->layer()->borderWidth(), 0);
    EXPECT_EQ(cell->zIndex(), 0);
    EXPECT_EQ(cell->textLabel()->text(), "");
}

TEST_F(DanmakuManagerCellTest, ThePageComponentsManagerShowsItsOwnModelsInItsOwnCells)
{
    manager = objc::make<WXH5DanmakuManager>()->initWithView(host);
    start();
    manager->sendDanmaku("page", uikit::UIColor::whiteColor());
    loop.advance(0.55);
    auto const& shown = manager->danmakuView()->shownComments();
    ASSERT_EQ(shown.size(), 1u);
    // Both the comment and its cell are the page-component classes, with the same own-comment z
    // index.
    EXPECT_EQ(shown.front().comment->className(), "WXDemoDanmakuModel");
    EXPECT_EQ(shown.front().cell->className(), "WXDemoDanmakuCell");
    EXPECT_EQ(shown.front().cell->zIndex(), H5DanmakuManager::kOwnCommentZIndex);
    EXPECT_EQ(shown.front().cell->textLabel()->text(), "page");
}

}
