/*
 * Tests the subview tree. Tree builds a parent with three tagged subviews, a fourth view outside
 * the tree and a stranger, and it reads the order back through dynamic send. The tests cover moves
 * within the order, rejected moves, reparenting, a tag search that reaches the caller itself and
 * views below it, the order of the superview and window hooks across a subtree, and ownership: a
 * parent holds its children strongly, but a child does not hold its parent.
 */
#include "platform/foundation/ns_array.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"
#include "platform/uikit/ui_view.h"
#include "platform/uikit/ui_window.h"
#include "tests/platform/uikit/uikit_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace uikit;

namespace {

// Records the tree hooks it receives.
class HookView : public UIView {
    OBJC_CLASS(HookView, UIView)
public:
    // Hooks are appended in the order they are called. A ":nil" suffix marks a call whose argument
    // was null.
    std::vector<std::string> hooks;

    void willMoveToSuperview(Ref<UIView> superview) override { hooks.push_back(superview ? "willMoveToSuperview" : "willMoveToSuperview:nil"); }
    void didMoveToSuperview() override { hooks.push_back("didMoveToSuperview"); }
    void willMoveToWindow(Ref<UIWindow> window) override { hooks.push_back(window ? "willMoveToWindow" : "willMoveToWindow:nil"); }
    void didMoveToWindow() override { hooks.push_back("didMoveToWindow"); }
};

OBJC_DEFINE_CLASS(HookView)

// A parent with the subviews tagged 1, 2, 3 back to front, a view tagged 4 outside the tree
// and a stranger tagged 9.
struct Tree {
    Tree()
    {
        // views[i] gets tag i + 1. Only tags 1 to 3 are added to the parent; the view tagged 4
        // stays detached.
        for (NSInteger tag = 1; tag <= 4; ++tag) {
            auto view = objc::make<UIView>();
            view->setTag(tag);
            views.push_back(view);
            if (tag <= 3)
                parent->addSubview(view);
        }
        stranger->setTag(9);
    }

    // Tags of the parent's subviews, back to front, as dynamic send reports them.
    std::vector<NSInteger> order() const
    {
        // The order is read through dynamic send and the tag selector, so the exported methods are
        // tested as well as the C++ accessors.
        auto array = objc::send<Ref<foundation::NSArray>>(parent, "subviews");
        std::vector<NSInteger> tags;
        for (auto const& item : array->items())
            tags.push_back(objc::send<NSInteger>(item, "tag"));
        return tags;
    }

    // Default member initializers run before the constructor body, so parent and stranger already
    // exist when the body adds and tags views.
    Ref<UIView> parent = objc::make<UIView>();
    std::vector<Ref<UIView>> views;
    Ref<UIView> stranger = objc::make<UIView>();
};

class ViewHierarchyTest : public uikittest::UIKitFixture {
protected:
    Tree tree;
};

TEST_F(ViewHierarchyTest, OrderOperations)
{
    struct Case {
        char const* name;
        std::function<void(UIView& parent, std::vector<Ref<UIView>> const& v, Ref<UIView> const& stranger)> change;
        std::vector<NSInteger> expected;
    };
    // Expected orders list tags back to front, and v[i] has tag i + 1; for example, moving v[2] to
    // index 0 gives 3, 1, 2. Some requests are invalid: bringing forward a view that is not a
    // subview, naming a sibling that is not a subview, placing a view above itself, or adding an
    // ancestor under its descendant. Each of these must leave 1, 2, 3 unchanged.
    Case const cases[] = {
        { "insert a new view at an index", [](auto& p, auto& v, auto&) { p.insertSubviewAtIndex(v[3], 1); }, { 1, 4, 2, 3 } },
        { "an index past the end appends", [](auto& p, auto& v, auto&) { p.insertSubviewAtIndex(v[3], 10); }, { 1, 2, 3, 4 } },
        { "insert an existing subview at an index moves it", [](auto& p, auto& v, auto&) { p.insertSubviewAtIndex(v[2], 0); }, { 3, 1, 2 } },
        { "above a sibling, new view", [](auto& p, auto& v, auto&) { p.insertSubviewAboveSubview(v[3], v[0]); }, { 1, 4, 2, 3 } },
        { "above a sibling, moving up", [](auto& p, auto& v, auto&) { p.insertSubviewAboveSubview(v[0], v[2]); }, { 2, 3, 1 } },
        { "above a sibling, moving down", [](auto& p, auto& v, auto&) { p.insertSubviewAboveSubview(v[2], v[0]); }, { 1, 3, 2 } },
        { "below a sibling, moving down", [](auto& p, auto& v, auto&) { p.insertSubviewBelowSubview(v[2], v[0]); }, { 3, 1, 2 } },
        { "below a sibling, moving up", [](auto& p, auto& v, auto&) { p.insertSubviewBelowSubview(v[0], v[2]); }, { 2, 1, 3 } },
        { "bring to front", [](auto& p, auto& v, auto&) { p.bringSubviewToFront(v[0]); }, { 2, 3, 1 } },
        { "send to back", [](auto& p, auto& v, auto&) { p.sendSubviewToBack(v[2]); }, { 3, 1, 2 } },
        { "remove from superview", [](auto&, auto& v, auto&) { v[1]->removeFromSuperview(); }, { 1, 3 } },
        { "bring a view that is not a subview", [](auto& p, auto& v, auto&) { p.bringSubviewToFront(v[3]); }, { 1, 2, 3 } },
        { "sibling that is not a subview", [](auto& p, auto& v, auto& s) { p.insertSubviewAboveSubview(v[3], s); }, { 1, 2, 3 } },
        { "a view above itself", [](auto& p, auto& v, auto&) { p.insertSubviewAboveSubview(v[1], v[1]); }, { 1, 2, 3 } },
        { "an ancestor cannot become a subview", [](auto& p, auto& v, auto&) { v[0]->addSubview(Ref<UIView>(&p)); }, { 1, 2, 3 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case mutates its tree, so each case builds its own.
        Tree fresh;
        c.change(*fresh.parent, fresh.views, fresh.stranger);
        EXPECT_EQ(fresh.order(), c.expected);
        // Whatever the change, every listed subview must point back to the parent, and the parent
        // must still have no superview. The second check catches the ancestor case.
        for (auto const& subview : fresh.parent->subviews())
            EXPECT_EQ(subview->superview(), fresh.parent);
        EXPECT_FALSE(fresh.parent->superview());
    }
}

TEST_F(ViewHierarchyTest, AddingToAnotherParentMovesTheView)
{
    auto other = objc::make<UIView>();
    // Adding the view to another parent takes it out of the first one, so tag 2 disappears from
    // that order.
    other->addSubview(tree.views[1]);
    EXPECT_EQ(tree.order(), (std::vector<NSInteger> { 1, 3 }));
    EXPECT_EQ(tree.views[1]->superview(), other);
    ASSERT_EQ(other->subviews().size(), 1u);
}

TEST_F(ViewHierarchyTest, ViewWithTagSearchesDepthFirstFromItself)
{
    // The stranger now sits one level below views[0], so the search from the parent has to descend
    // to find tag 9.
    tree.views[0]->addSubview(tree.stranger);
    EXPECT_EQ(tree.parent->viewWithTag(9), tree.stranger);
    EXPECT_EQ(tree.parent->viewWithTag(2), tree.views[1]);
    // The search also matches the view it starts from.
    EXPECT_EQ(tree.views[0]->viewWithTag(1), tree.views[0]);
    EXPECT_FALSE(tree.parent->viewWithTag(42));
    // The tag is passed as a long so that dynamic send matches the integer argument of
    // viewWithTag:.
    EXPECT_EQ(objc::send<Ref<UIView>>(tree.parent, "viewWithTag:", 9L), tree.stranger);
}

TEST_F(ViewHierarchyTest, MovingIntoAndOutOfAWindowTellsTheWholeSubtree)
{
    auto window = objc::make<UIWindow>(CGRect { { 0, 0 }, { 100, 100 } });
    auto outer = objc::make<HookView>();
    auto inner = objc::make<HookView>();
    outer->addSubview(inner);
    // Adding inner to outer logged hooks already, so both logs are cleared to keep only the window
    // move.
    outer->hooks.clear();
    inner->hooks.clear();

    window->addSubview(outer);
    // The moved view gets the superview hooks around the window hooks. Inner gets only the window
    // hooks because its superview does not change.
    EXPECT_EQ(outer->hooks, (std::vector<std::string> { "willMoveToSuperview", "willMoveToWindow", "didMoveToWindow", "didMoveToSuperview" }));
    EXPECT_EQ(inner->hooks, (std::vector<std::string> { "willMoveToWindow", "didMoveToWindow" }));
    EXPECT_EQ(inner->window(), window);

    outer->hooks.clear();
    inner->hooks.clear();
    outer->removeFromSuperview();
    // Removal follows the same order, with null arguments for the "will" hooks.
    EXPECT_EQ(outer->hooks,
        (std::vector<std::string> { "willMoveToSuperview:nil", "willMoveToWindow:nil", "didMoveToWindow", "didMoveToSuperview" }));
    EXPECT_EQ(inner->hooks, (std::vector<std::string> { "willMoveToWindow:nil", "didMoveToWindow" }));
    EXPECT_FALSE(inner->window());
}

TEST_F(ViewHierarchyTest, ASuperviewHoldsItsSubviewsAndNotTheOtherWayRound)
{
    Weak<UIView> weakChild(tree.views[0]);
    Weak<UIView> weakParent(tree.parent);
    // Dropping the test's references leaves the child alive, because the parent still holds it.
    // Dropping the parent then frees both the parent and the child.
    tree.views.clear();
    EXPECT_TRUE(weakChild.lock());
    tree.parent = nullptr;
    EXPECT_FALSE(weakParent.lock());
    EXPECT_FALSE(weakChild.lock());
}

}
