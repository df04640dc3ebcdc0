/*
 * Tests component trees: creation order of parents and children, insertion by index,
 * all-or-nothing failure of a bad tree, removal of subtrees, and how frames come from styles,
 * default sizes and the parent. The fixture gives the root view a 390×844 frame, so percentages of
 * the page have fixed numbers. Layout runs on a later turn of the main loop, so tests run the loop
 * before reading calculated frames or counting layoutDidFinish hooks.
 */
#include "page_fixture.h"

#include "runtime/page/page_framework_error.h"
#include "tests/platform/foundation/value_printer.h"

#include <gtest/gtest.h>

using foundation::Value;
using runtime::PageElement;

namespace pagetest {
namespace {

// Builds a "recorder" element whose fields run ref, type, styles, attributes, events, children.
PageElement recorderElement(std::string ref, Value styles = Value::Dictionary {}, std::vector<PageElement> children = {},
    Value attributes = Value::Dictionary {})
{
    return { std::move(ref), "recorder", std::move(styles), std::move(attributes), {}, std::move(children) };
}

class ElementTreeTest : public PageFixture {
protected:
    ElementTreeTest() { instance->rootView()->setFrame({ { 0, 0 }, { 390, 844 } }); }

    // Looks a component up by ref and casts it to RecordingComponent.
    Ref<RecordingComponent> recorder(std::string const& ref) const
    {
        return ref_cast<RecordingComponent>(instance->componentForRef(ref));
    }

    // Counts how many layout passes the component has reported.
    std::size_t layouts(std::string const& ref) const
    {
        auto const& hooks = recorder(ref)->hooks;
        return std::count(hooks.begin(), hooks.end(), "layoutDidFinish");
    }
};

TEST_F(ElementTreeTest, ChildrenAreMadeAfterTheirParentAndPlacedInItsViewInOrder)
{
    auto made = instance->createComponent(recorderElement("box", {}, { recorderElement("a", {}, { recorderElement("a1") }), recorderElement("b") }));
    ASSERT_TRUE(made) << made.error().description();
    auto box = recorder("box");
    // The parent's own hooks come first, then one insertSubview per child with its index. a1 is
    // inserted into a the same way.
    EXPECT_EQ(box->hooks, (std::vector<std::string> { "init {}", "loadView", "viewDidLoad", "insertSubview:a atIndex:0",
        "insertSubview:b atIndex:1" }));
    EXPECT_EQ(recorder("a")->hooks, (std::vector<std::string> { "init {}", "loadView", "viewDidLoad", "insertSubview:a1 atIndex:0" }));

    // Index 1 inserts between a and b; index 99, past the end, appends.
    ASSERT_TRUE(instance->createComponent(recorderElement("between"), "box", 1));
    ASSERT_TRUE(instance->createComponent(recorderElement("last"), "box", 99));
    std::vector<std::string> order;
    for (auto const& child : box->subcomponents())
        order.push_back(child->ref());
    EXPECT_EQ(order, (std::vector<std::string> { "a", "between", "b", "last" }));
    std::vector<Ref<uikit::UIView>> views;
    for (auto const& ref : order)
        views.push_back(recorder(ref)->view());
    // The view order follows the component order exactly.
    EXPECT_EQ(box->view()->subviews(), views);
    EXPECT_EQ(recorder("a1")->view()->superview(), recorder("a")->view());
    EXPECT_EQ(recorder("a1")->supercomponent(), recorder("a"));
    // Only the top element's view is placed in the root view.
    EXPECT_EQ(instance->rootView()->subviews(), (std::vector<Ref<uikit::UIView>> { box->view() }));
}

TEST_F(ElementTreeTest, ATreeWithABadElementLeavesNothingBehind)
{
    struct Case {
        char const* name;
        PageElement element;
        std::string parent;
        runtime::PageFrameworkErrorCode code;
    };
    // taken is created first, so a child reusing that ref collides with the page.
    ASSERT_TRUE(instance->createComponent(recorderElement("taken")));
    PageElement unknownChild = recorderElement("top", {}, { recorderElement("fine") });
    unknownChild.children.push_back({ "odd", "no-such-type", {}, {}, {}, {} });
    Case const table[] = {
        { "a ref twice in the tree", recorderElement("top", {}, { recorderElement("twin"), recorderElement("twin") }), {}, runtime::kPageDuplicateRef },
        { "a ref already in the page", recorderElement("top", {}, { recorderElement("taken") }), {}, runtime::kPageDuplicateRef },
        { "a child of an unknown type", unknownChild, {}, runtime::kPageUnknownElementType },
        { "a child that cannot be made", recorderElement("top", {}, { { "mod", "module", {}, {}, {}, {} } }), {}, runtime::kPageCreationFailed },
        { "a parent that is not there", recorderElement("top"), "nowhere", runtime::kPageUnknownComponent },
    };
    for (auto const& c : table) {
        auto made = instance->createComponent(c.element, c.parent);
        ASSERT_FALSE(made) << c.name;
        EXPECT_EQ(made.error().code, c.code) << c.name << ": " << made.error().message;
        // No ref from the failed tree stays registered.
        for (char const* ref : { "top", "twin", "fine", "odd", "mod" })
            EXPECT_FALSE(instance->componentForRef(ref)) << c.name << " left " << ref;
        // The root view still holds only taken's view, so nothing of the failed tree stayed
        // attached.
        EXPECT_EQ(instance->rootView()->subviews().size(), 1u) << c.name;
    }
}

TEST_F(ElementTreeTest, RemovingAnElementTakesItsChildrenWithIt)
{
    ASSERT_TRUE(instance->createComponent(recorderElement("box", {}, { recorderElement("a", {}, { recorderElement("a1") }), recorderElement("b") })));
    auto box = recorder("box");
    auto a = recorder("a");
    auto a1 = recorder("a1");
    // Removing a takes its child a1 too: both unload, and a is detached from box.
    ASSERT_TRUE(instance->removeElement("a"));
    EXPECT_FALSE(instance->componentForRef("a"));
    EXPECT_FALSE(instance->componentForRef("a1"));
    EXPECT_EQ(a->hooks.back(), "viewDidUnload");
    EXPECT_EQ(a1->hooks.back(), "viewDidUnload");
    EXPECT_EQ(box->subcomponents(), (std::vector<Ref<WXComponent>> { recorder("b") }));
    EXPECT_EQ(box->view()->subviews(), (std::vector<Ref<uikit::UIView>> { recorder("b")->view() }));
    EXPECT_FALSE(a->supercomponent());

    // A weak reference lets the test see whether b is freed once its parent goes.
    Weak<WXComponent> const released = recorder("b");
    // Drops the test's own strong reference to box, so the test cannot keep b alive through box's
    // subcomponents.
    box = nullptr;
    ASSERT_TRUE(instance->removeElement("box"));
    EXPECT_FALSE(instance->componentForRef("b"));
    EXPECT_TRUE(instance->rootView()->subviews().empty());
    // The loop runs before the check so work queued by the removal has finished.
    loop.runUntilIdle();
    EXPECT_TRUE(released.expired()) << "a removed component was kept";
}

TEST_F(ElementTreeTest, AChildThatRaisesAsItLeavesDoesNotKeepTheRestInThePage)
{
    // The bad child raises as it unloads.
    auto const raising = Value::dictionary({ { "raiseOnUnload", true } });
    ASSERT_TRUE(instance->createComponent(recorderElement("box", {}, { recorderElement("bad", {}, {}, raising), recorderElement("good") })));
    auto good = recorder("good");
    // The raise is reported as kPageMethodRaised, yet the whole subtree is still removed and good
    // still unloads.
    auto removed = instance->removeElement("box");
    ASSERT_FALSE(removed);
    EXPECT_EQ(removed.error().code, runtime::kPageMethodRaised);
    for (char const* ref : { "box", "bad", "good" })
        EXPECT_FALSE(instance->componentForRef(ref)) << ref;
    EXPECT_EQ(good->hooks.back(), "viewDidUnload");
    EXPECT_TRUE(instance->rootView()->subviews().empty());
}

struct LayoutCase {
    char const* name;
    Value parentStyles;
    Value childStyles;
    Value childDefaultSize;
    CGRect childFrame;
};

TEST_F(ElementTreeTest, FramesComeFromStylesDefaultSizesAndTheParent)
{
    // The parent sits at 10,20 with size 300×200. Child frames are relative to it, so the parent's
    // left and top never add in.
    Value const none = Value::Dictionary {};
    Value const box = Value::dictionary({ { "left", 10 }, { "top", 20 }, { "width", 300 }, { "height", 200 } });
    // Percentages use the parent's size: 10% of 300 is 30 and 50% of 300 is 150. " 25% " is
    // trimmed to 25% of 200, which is 50, and "4px" is 4. With no width or height the child fills
    // the parent. defaultSize gives width 120 where only height 40 is styled, and "wide" and true
    // are ignored. Under an unstyled parent, 100% and 50% of the 390×844 page give 390×422.
    LayoutCase const cases[] = {
        { "numbers", box, Value::dictionary({ { "left", 5 }, { "top", 6 }, { "width", 100 }, { "height", 50 } }), Value(), { { 5, 6 }, { 100, 50 } } },
        { "px and percent texts", box, Value::dictionary({ { "left", "10%" }, { "top", "4px" }, { "width", "50%" }, { "height", " 25% " } }), Value(),
            { { 30, 4 }, { 150, 50 } } },
        { "no size fills the parent", box, none, Value(), { { 0, 0 }, { 300, 200 } } },
        { "the default size where the styles give none", box, Value::dictionary({ { "height", 40 } }), Value::array({ 120, 90 }),
            { { 0, 0 }, { 120, 40 } } },
        { "unreadable styles count as none", box, Value::dictionary({ { "width", "wide" }, { "left", true } }), Value(), { { 0, 0 }, { 300, 200 } } },
        { "a parent without styles fills the page", none, Value::dictionary({ { "width", "100%" }, { "height", "50%" } }), Value(),
            { { 0, 0 }, { 390, 422 } } },
    };
    for (auto const& c : cases) {
        // defaultSize is passed as an attribute only for the case that has one.
        Value attributes = c.childDefaultSize.isNull() ? Value(Value::Dictionary {}) : Value::dictionary({ { "defaultSize", c.childDefaultSize } });
        ASSERT_TRUE(instance->createComponent(recorderElement("parent", c.parentStyles, { recorderElement("child", c.childStyles, {}, attributes) })))
            << c.name;
        loop.runUntilIdle();
        EXPECT_EQ(recorder("child")->calculatedFrame(), c.childFrame) << c.name;
        EXPECT_EQ(recorder("child")->view()->frame(), c.childFrame) << c.name;
        // Removing the parent lets the next case reuse both refs.
        ASSERT_TRUE(instance->removeElement("parent"));
    }
}

TEST_F(ElementTreeTest, AParentKnowsItsSizeWhenItsChildrenAreInserted)
{
    auto const sized = Value::dictionary({ { "defaultSize", Value::array({ 300, 225 }) } });
    ASSERT_TRUE(instance->createComponent(recorderElement("asked", {}, { recorderElement("a") }, sized)));
    ASSERT_TRUE(instance->createComponent(recorderElement("styled", Value::dictionary({ { "width", 200 }, { "height", "50%" } }),
        { recorderElement("b") }, sized)));
    // asked takes its defaultSize, while styled's styles override it: width 200, and 50% of the
    // 844 page height is 422.
    EXPECT_EQ(recorder("asked")->sizesAtInsertion, (std::vector<CGSize> { { 300, 225 } }));
    EXPECT_EQ(recorder("styled")->sizesAtInsertion, (std::vector<CGSize> { { 200, 422 } }));
    // b's frame is already set before any loop turn.
    EXPECT_EQ(recorder("b")->view()->frame(), (CGRect { { 0, 0 }, { 200, 422 } }));
    EXPECT_EQ(layouts("asked"), 0u) << "reported before the layout pass";
    loop.runUntilIdle();
    EXPECT_EQ(layouts("asked"), 1u);
    EXPECT_EQ(layouts("a"), 1u);
}

TEST_F(ElementTreeTest, AResizedPageLaysItsElementsOutAgain)
{
    ASSERT_TRUE(instance->createComponent(recorderElement("half", Value::dictionary({ { "width", "50%" }, { "height", 100 } }))));
    loop.runUntilIdle();
    // 50% of the 390 page width is 195; after the page turns to 844×390 it becomes 422.
    EXPECT_EQ(recorder("half")->calculatedFrame(), (CGRect { { 0, 0 }, { 195, 100 } }));
    instance->rootView()->setFrame({ { 0, 0 }, { 844, 390 } });
    loop.runUntilIdle();
    EXPECT_EQ(recorder("half")->calculatedFrame(), (CGRect { { 0, 0 }, { 422, 100 } }));
}

TEST_F(ElementTreeTest, TheLayoutRunsOnALaterTurnOnceAndOnlyForChangedFrames)
{
    ASSERT_TRUE(instance->createComponent(recorderElement("parent", Value::dictionary({ { "width", 300 }, { "height", 225 } }),
        { recorderElement("cover"), recorderElement("other", Value::dictionary({ { "width", 10 }, { "height", 10 } })) })));
    EXPECT_EQ(layouts("parent"), 0u) << "laid out inside the call";
    loop.runUntilIdle();
    EXPECT_EQ(layouts("parent"), 1u);
    EXPECT_EQ(recorder("cover")->calculatedFrame(), (CGRect { { 0, 0 }, { 300, 225 } }));

    // Changing the node's size several times in one turn gives a single extra layout, at the last
    // values.
    auto& node = recorder("cover")->flexCssNode();
    node.setStyleWidth(300);
    node.setStyleHeight(225);
    node.setStyleWidth(844);
    node.setStyleHeight(390);
    loop.runUntilIdle();
    EXPECT_EQ(recorder("cover")->calculatedFrame(), (CGRect { { 0, 0 }, { 844, 390 } }));
    EXPECT_EQ(layouts("cover"), 2u);
    // Only cover's frame changed, so neither parent nor other is laid out again.
    EXPECT_EQ(layouts("parent"), 1u) << "an unchanged frame was laid out again";
    EXPECT_EQ(layouts("other"), 1u);

    // 844.0f equals the current width, so no layout is scheduled.
    node.setStyleWidth(844.0f);
    loop.runUntilIdle();
    EXPECT_EQ(layouts("cover"), 2u) << "an equal value laid out again";

    // A "200px" width is read as 200 and lays out the parent a second time.
    ASSERT_TRUE(instance->updateStyles("parent", Value::dictionary({ { "width", "200px" } })));
    loop.runUntilIdle();
    EXPECT_EQ(recorder("parent")->calculatedFrame(), (CGRect { { 0, 0 }, { 200, 225 } }));
    EXPECT_EQ(layouts("parent"), 2u);
}

}
}
