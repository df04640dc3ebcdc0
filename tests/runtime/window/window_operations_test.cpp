/*
 * Tests window-stack operations on frames made through createWebview. These cover creation
 * options, show animations that end through a delegate, showing a frame behind another, native
 * views kept by key, weakly held show delegates, webview animations and plugin lookup. create
 * gives each frame its id as UUID and "<id>-name" as name, with the main frame as opener.
 * RTAnimationDelegate turns each end it hears into text, so a test compares the whole list of ends
 * at once.
 */
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "runtime/app/h5_core_webview_create_options.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/pluginhost/tmb_plugin_host.h"
#include "runtime/web/tmb_web_engine.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_animation.h"
#include "runtime/window/tmb_frame_window_context.h"
#include "runtime/window/tmb_nview.h"
#include "tests/runtime/support/runtime_fixture.h"

#include <gtest/gtest.h>

namespace rtwindow {

// Keeps the contexts of the animation ends it hears.
class RTAnimationDelegate : public NSObject {
    OBJC_CLASS(RTAnimationDelegate, NSObject)
public:
    // Registers the two selectors by name, so they can be called on the object as Objective-C
    // methods.
    static void defineMethods(objc::ClassBuilder<RTAnimationDelegate>& b)
    {
        b.method("animationDidEnd:finished:context:", &RTAnimationDelegate::animationDidEnd);
        b.method("webViewAnimationDidEnd:viewUUID:finished:context:", &RTAnimationDelegate::webViewAnimationDidEnd);
    }
    RTAnimationDelegate() = default;

    // An end that did not finish gets " (cut)" added after its context text.
    void animationDidEnd(Ref<NSObject>, bool finished, Ref<NSObject> context) { ends.push_back(textOf(context) + (finished ? "" : " (cut)")); }
    void webViewAnimationDidEnd(std::string const& id, std::string const& uuid, bool, Ref<NSObject> context)
    {
        ends.push_back(id + " " + uuid + " " + textOf(context));
    }

    std::vector<std::string> ends;

private:
    static std::string textOf(Ref<NSObject> const& context)
    {
        // A context that is not an NSString, or a null one, reads as "nil".
        auto text = objc::ref_cast<foundation::NSString>(context);
        return text ? text->string() : "nil";
    }
};

}

OBJC_DEFINE_CLASS(rtwindow::RTAnimationDelegate)

namespace {

using rtwindow::RTAnimationDelegate;

class WindowOperations : public RuntimeFixture {
protected:
    void SetUp() override
    {
        startApp();
        stack = app->app()->appWindow();
        delegate = objc::make<RTAnimationDelegate>();
    }

    void TearDown() override
    {
        stack = nullptr;
        RuntimeFixture::TearDown();
    }

    Ref<TMBCoreAppFrame> create(std::string const& id, std::string const& url = {}, bool now = true)
    {
        auto options = H5CoreWebviewCreateOptins::createOptions();
        options->setUUID(id);
        options->setName(id + "-name");
        options->setOpenedWebviewId(app->mainFrame()->frameID());
        // With now false the frame is made but its page is not loaded until it is first shown.
        options->setImmediatelyLoad(now);
        return app->app()->createWebview(url, options);
    }

    static Ref<NSObject> context(char const* text) { return foundation::NSString::create(text); }

    Ref<TMBAppWindowStack> stack;
    Ref<RTAnimationDelegate> delegate;
};

TEST_F(WindowOperations, CreatedWindowsAreHiddenNamedAndLoadWhenAskedTo)
{
    auto now = create("now", "index.js");
    auto later = create("later", "index.js", false);
    ASSERT_TRUE(now && later);
    // A second frame with the UUID "now" is refused and null comes back.
    EXPECT_FALSE(create("now")) << "an id in use";
    EXPECT_TRUE(later->isHidden());
    EXPECT_EQ(stack->getFrameByName("later-name"), later);
    EXPECT_EQ(later->opener(), app->mainFrame());
    EXPECT_EQ(later->belongTo(), TMBCoreAppFrameKindWindow);

    app->runUntilIdle();
    EXPECT_TRUE(now->isLoaded());
    EXPECT_FALSE(later->isLoaded());
    // delayShowFrame is true only while a frame made with load-later waits for its first show, and
    // false once showFrame has run.
    EXPECT_TRUE(stack->delayShowFrame(later));
    stack->showFrame(later);
    app->runUntilIdle();
    EXPECT_TRUE(later->isLoaded());
    EXPECT_FALSE(stack->delayShowFrame(later));
}

TEST_F(WindowOperations, AShowEndsThroughTheAnimatorUnlessItForgotTheDelegate)
{
    auto a = create("a");
    auto b = create("b");
    stack->showFrame(a, "slide-in-right", 0.2, nullptr, nullptr, delegate, context("cbA"));
    // At 0.19 of a 0.2 second show nothing has ended; the next 0.02 crosses 0.2 and reports "cbA".
    loop.advance(0.19);
    EXPECT_TRUE(delegate->ends.empty());
    loop.advance(0.02);
    EXPECT_EQ(delegate->ends, std::vector<std::string> { "cbA" });

    stack->showFrame(b, "fade-in", 0.2, nullptr, nullptr, delegate, nullptr);
    // Untracking the delegate after b's show starts means b's end, due at 0.2, is never reported,
    // even after 0.3.
    TMBCoreAnimation::Instance()->unTrackDelegate(delegate.get());
    loop.advance(0.3);
    EXPECT_EQ(delegate->ends, std::vector<std::string> { "cbA" });
}

TEST_F(WindowOperations, ABehindFrameTakesTheShownFrameUnderIt)
{
    auto a = create("a");
    auto b = create("b");
    stack->showFrame(a);
    // With a given as the frame to go behind, a stays on top and b is shown beneath it.
    stack->showFrame(b, "none", 0, nullptr, a, nullptr, nullptr);
    EXPECT_EQ(stack->getTopWebview(), a);
    EXPECT_FALSE(b->isHidden());
}

TEST_F(WindowOperations, AFrameTakenOutOfTheStackComesBackWhenShown)
{
    auto a = create("a");
    a->removeFromSuperview();
    stack->showFrame(a);
    EXPECT_EQ(a->superview(), Ref<uikit::UIView>(stack));
    EXPECT_EQ(stack->getTopWebview(), a);
}

TEST_F(WindowOperations, FramesKeepNativeViewsByKey)
{
    auto a = create("a");
    auto child = create("child");
    auto first = objc::make<TMBNView>();
    auto second = objc::make<TMBNView>();

    a->appendNView(first, "k");
    // A view appended to a frame is owned by the frame, and its parent is the frame's id, "a".
    EXPECT_EQ(first->belongTo(), TMBNViewOwnerFrame);
    EXPECT_EQ(first->parent(), "a");
    // The same key again replaces the view, and the first one leaves its superview.
    a->appendNView(second, "k");
    EXPECT_FALSE(first->superview()) << "the view it replaced leaves the frame";
    EXPECT_EQ(a->nviewForKey("k"), Ref<uikit::UIView>(second));

    // A frame can be kept as a native view too; removing it by id clears its parent, and a second
    // removal finds nothing.
    a->appendNView(child, "child");
    EXPECT_EQ(child->parent(), a);
    EXPECT_TRUE(a->removedNViewById("child"));
    EXPECT_FALSE(child->parent());
    EXPECT_FALSE(a->removedNViewById("child"));
}

TEST_F(WindowOperations, AViewLeavesTheStacksTracking)
{
    auto view = objc::make<TMBNView>();
    stack->appendNView(view, "n");
    // After this the stack no longer finds "n", and the view's owner is none.
    view->removeFormUIStrack();
    EXPECT_FALSE(stack->getNativeViewById("n"));
    EXPECT_EQ(view->belongTo(), TMBNViewOwnerNone);
}

TEST_F(WindowOperations, ShowDelegatesAreHeldWeakly)
{
    auto context = app->mainFrame()->winContext();
    auto other = objc::make<RTAnimationDelegate>();
    context->addShowDelegate(delegate.get());
    // The second add of the same delegate is not kept twice.
    context->addShowDelegate(delegate.get());
    context->addShowDelegate(other.get());
    // Dropping the only strong reference removes `other` from the list, which shows it was held
    // weakly.
    other = nullptr;
    EXPECT_EQ(context->showDelegates(), std::vector<Ref<NSObject>> { delegate });
    context->removeShowDelegate(delegate.get());
    EXPECT_TRUE(context->showDelegates().empty());
}

TEST_F(WindowOperations, AWebviewAnimationEndsOnTheNextTurnForAKnownFrame)
{
    auto a = create("a");
    stack->animationWithWebview("a", {}, delegate, context("cb"));
    // "nowhere" names no frame, so no end is ever reported for it.
    stack->animationWithWebview("nowhere", {}, delegate, context("lost"));
    EXPECT_TRUE(delegate->ends.empty());
    app->runUntilIdle();
    // The end is reported on the next turn, as "<id> <viewUUID> <context>".
    EXPECT_EQ(delegate->ends, std::vector<std::string> { "a " + a->viewUUID() + " cb" });
}

TEST_F(WindowOperations, ThePluginHostAnswersPluginsOfTheAppByName)
{
    auto& host = app->mainFrame()->pluginHost();
    // Asking again for the same name gives the same object back.
    auto rec = host.getPluginObjFromName("rec");
    ASSERT_TRUE(rec);
    EXPECT_EQ(host.getPluginObjFromName("rec"), rec);
    EXPECT_FALSE(host.getPluginObjFromName("nosuch"));
}

}
