/*
 * Tests how the window plugin builds its view tree. Created views, frames and groups are appended
 * to and removed from parent windows, and native views of other plugins move between windows.
 * SetUp starts the app and makes windows "p" and "q". The append and appendNative helpers wrap the
 * script actions with their argument shape, [parent, [kind or plugin, id]].
 */
#include "platform/foundation/boxing.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "tests/platform/foundation/value_printer.h"
#include "tests/ui/window/window_fixture.h"

namespace uitest {
namespace {

class Composition : public WindowFixture {
protected:
    void SetUp() override
    {
        start();
        parent = makeWindow("p");
        other = makeWindow("q");
    }

    void append(std::string const& parentID, std::string const& kind, std::string const& childID)
    {
        act("append", Value::array({ parentID, Value::array({ kind, childID }) }));
    }

    Ref<TMBCoreAppFrame> parent;
    Ref<TMBCoreAppFrame> other;
};

// Removing a view detaches it and marks the parent for layout, but the plugin still finds it by id
// afterwards.
TEST_F(Composition, ACreatedViewIsPlacedAndRemovedButStaysRegistered)
{
    auto view = makeView("v");
    // Called directly: the loop's layout pass would clear the marks.
    plugin()->JSWindow_append(foundation::box(Value::array({ "p", Value::array({ "view", "v" }) })));
    EXPECT_EQ(view->superview(), Ref<uikit::UIView>(parent));
    EXPECT_TRUE(parent->needsLayout());
    loop.runUntilIdle();

    plugin()->JSWindow_remove(foundation::box(Value::array({ "p", Value::array({ "v" }) })));
    EXPECT_FALSE(view->superview());
    EXPECT_TRUE(parent->needsLayout()) << "removing lays the frame out again";
    EXPECT_EQ(plugin()->createdView("v"), Ref<TMBNView>(view));
}

TEST_F(Composition, AFrameBecomesAChildAndLeavesItsParentAgain)
{
    auto child = makeWindow("c");
    append("p", "window", "c");
    EXPECT_EQ(child->parent(), parent);
    EXPECT_EQ(child->superview(), Ref<uikit::UIView>(parent));

    act("removeFromParent", Value::array({ "c" }));
    EXPECT_FALSE(child->parent());
    EXPECT_FALSE(child->superview());
}

// A frame that already has a parent ignores a second append, so it stays under "p".
TEST_F(Composition, AFrameThatHasAParentIsLeftWhereItIs)
{
    auto child = makeWindow("c");
    append("p", "window", "c");
    append("q", "window", "c");
    EXPECT_EQ(child->parent(), parent);
    EXPECT_EQ(child->superview(), Ref<uikit::UIView>(parent));
}

// The nested array creates group "g" holding window "a". Appending the group places its windows
// under the parent.
TEST_F(Composition, AGroupIsPlacedInItsParent)
{
    act("createGroup", Value::array({ "g", Value::array({ Value::array({ Value::array({ "a", Value::array({}) }) }) }) }));
    append("p", "WebviewGroup", "g");
    EXPECT_EQ(window("a")->parent(), parent);
}

// An unknown id, a non-text id and an unknown parent each change nothing: the view stays put and
// no layout is marked.
TEST_F(Composition, RemovingWhatIsNotThereChangesNothing)
{
    auto view = makeView("v");
    append("p", "view", "v");
    loop.runUntilIdle();
    for (auto const& P : { Value::array({ "p", Value::array({ "other" }) }), Value::array({ "p", Value::array({ 5 }) }),
             Value::array({ "nowhere", Value::array({ "v" }) }) })
        plugin()->JSWindow_remove(foundation::box(P));
    EXPECT_EQ(view->superview(), Ref<uikit::UIView>(parent));
    EXPECT_FALSE(parent->needsLayout());
}

class NativeViews : public Composition {
protected:
    void appendNative(std::string const& windowID, std::string const& pluginName, std::string const& viewID)
    {
        act("appendNativeView", Value::array({ windowID, Value::array({ pluginName, viewID }) }));
    }
};

TEST_F(NativeViews, AViewOfAnotherPluginMovesIntoTheWindow)
{
    auto view = objc::make<uikit::UIView>();
    other->addSubview(view);
    UITestViewProvider::views()["n1"] = view;

    appendNative("p", "provider", "n1");
    EXPECT_EQ(view->superview(), Ref<uikit::UIView>(parent));
    EXPECT_EQ(parent->nviewForKey("n1"), view);

    act("removeNativeView", Value::array({ "p", Value::array({ "provider", "n1" }) }));
    EXPECT_FALSE(view->superview());
}

// The stack's own view registered under "n1" is placed instead of the provider's view of the same
// id.
TEST_F(NativeViews, TheWindowStacksOwnViewsComeFirst)
{
    auto kept = objc::make<TMBNView>();
    stack()->appendNView(kept, "n1");
    UITestViewProvider::views()["n1"] = objc::make<uikit::UIView>();

    appendNative("p", "plain", "n1");
    EXPECT_EQ(kept->superview(), Ref<uikit::UIView>(parent));
}

// A plugin that does not exist, one without the view lookup, or a lookup that answers nil leaves
// the view in window "q".
TEST_F(NativeViews, ViewsThatCannotBeFoundAreNotPlaced)
{
    auto view = objc::make<uikit::UIView>();
    other->addSubview(view);
    UITestViewProvider::views()["n1"] = view;
    struct Case {
        char const* name;
        char const* plugin;
        char const* viewID;
    } const cases[] = {
        { "no such plugin", "nosuch", "n1" },
        { "plugin without the lookup", "plain", "n1" },
        { "plugin answers nil", "provider", "n2" },
    };
    for (auto const& c : cases) {
        appendNative("p", c.plugin, c.viewID);
        EXPECT_EQ(view->superview(), Ref<uikit::UIView>(other)) << c.name;
    }
}

// Even with no target window, the found view is taken out of its old superview.
TEST_F(NativeViews, AWindowThatIsMissingStillTakesTheViewOutOfItsPlace)
{
    auto view = objc::make<uikit::UIView>();
    other->addSubview(view);
    UITestViewProvider::views()["n1"] = view;

    appendNative("nowhere", "provider", "n1");
    EXPECT_FALSE(view->superview());
}

}
}
