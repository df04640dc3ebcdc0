/*
 * Tests deferred layout on the main loop. Repeated setNeedsLayout calls within one turn make a
 * single layoutSubviews call on the next turn. Parents lay out before their subviews, and
 * layoutIfNeeded runs a pending layout at once. A size change requests layout while a move does
 * not, and sizeToFit keeps the origin while taking its size from sizeThatFits.
 */
#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"
#include "platform/uikit/cg_geometry.h"
#include "platform/uikit/ui_view.h"
#include "tests/platform/uikit/uikit_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace uikit;

namespace {

// layoutSubviews records each view's name here. The fixture clears the log after its setup.
std::vector<std::string> layoutLog;

class LoggingLayoutView : public UIView {
    OBJC_CLASS(LoggingLayoutView, UIView)
public:
    explicit LoggingLayoutView(std::string name) : name(std::move(name)) { }

    void layoutSubviews() override { layoutLog.push_back(name); }

    std::string name;
};

OBJC_DEFINE_CLASS(LoggingLayoutView)

class FixedSizeView : public UIView {
    OBJC_CLASS(FixedSizeView, UIView)
public:
    // This view answers 42 x 7 whatever size it is offered.
    CGSize sizeThatFits(CGSize) const override { return { 42, 7 }; }
};

OBJC_DEFINE_CLASS(FixedSizeView)

class ViewLayoutTest : public uikittest::UIKitFixture {
protected:
    ViewLayoutTest()
    {
        parent->addSubview(child);
        // The loop is drained before the log is cleared, so each test sees only the layouts it
        // requests.
        loop.runUntilIdle();
        layoutLog.clear();
    }

    Ref<LoggingLayoutView> parent = objc::make<LoggingLayoutView>("parent");
    Ref<LoggingLayoutView> child = objc::make<LoggingLayoutView>("child");
};

TEST_F(ViewLayoutTest, RequestsInOneTurnMakeOneLayoutOnTheNextTurn)
{
    child->setNeedsLayout();
    // Three requests, one of them made through dynamic send, must collapse into one layout.
    objc::send(child, "setNeedsLayout");
    child->setNeedsLayout();
    EXPECT_TRUE(layoutLog.empty());
    EXPECT_TRUE(child->needsLayout());

    loop.runUntilIdle();
    EXPECT_EQ(layoutLog, (std::vector<std::string> { "child" }));
    EXPECT_FALSE(child->needsLayout());

    loop.runUntilIdle();
    EXPECT_EQ(layoutLog.size(), 1u);
}

TEST_F(ViewLayoutTest, ParentsLayOutBeforeTheirSubviews)
{
    child->setNeedsLayout();
    parent->setNeedsLayout();
    loop.runUntilIdle();
    EXPECT_EQ(layoutLog, (std::vector<std::string> { "parent", "child" }));
}

TEST_F(ViewLayoutTest, LayoutIfNeededRunsThePendingLayoutAtOnce)
{
    child->setNeedsLayout();
    // Calling this on the parent runs the child's pending layout. The parent itself was not
    // marked, so it is not logged.
    objc::send(parent, "layoutIfNeeded");
    EXPECT_EQ(layoutLog, (std::vector<std::string> { "child" }));

    loop.runUntilIdle();
    EXPECT_EQ(layoutLog.size(), 1u);

    parent->layoutIfNeeded();
    EXPECT_EQ(layoutLog.size(), 1u);
}

TEST_F(ViewLayoutTest, ASizeChangeAsksForLayoutAndAMoveDoesNot)
{
    // The first frame change moves the view without laying it out. The second gives it a 30 x 30
    // size, which does cause layout.
    child->setFrame(CGRectMake(5, 5, 0, 0));
    loop.runUntilIdle();
    EXPECT_TRUE(layoutLog.empty());

    child->setFrame(CGRectMake(5, 5, 30, 30));
    loop.runUntilIdle();
    EXPECT_EQ(layoutLog, (std::vector<std::string> { "child" }));
}

TEST_F(ViewLayoutTest, SizeToFitTakesTheSubclassAnswerAndKeepsTheOrigin)
{
    auto view = objc::make<FixedSizeView>();
    view->setFrame(CGRectMake(3, 4, 10, 20));
    objc::send(view, "sizeToFit");
    EXPECT_EQ(view->frame(), CGRectMake(3, 4, 42, 7));
    // The base implementation answers with the view's current size, whatever size it is offered.
    EXPECT_EQ(objc::make<UIView>(CGRectMake(0, 0, 10, 20))->sizeThatFits({ 100, 100 }), CGSizeMake(10, 20));
}

}
