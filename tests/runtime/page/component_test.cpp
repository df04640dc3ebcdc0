/*
 * Tests how a page instance creates, updates, lays out, removes and destroys components, using the
 * PageFixture's instance, recording channel and main loop. The place helper creates a "recorder"
 * component with fixed styles and attributes and the chosen events. RecordingComponent logs each
 * lifecycle hook, and the tests compare these hooks in order. Events a component raises are read
 * from the channel only after the loop runs, because they are delivered on a later turn.
 */
#include "page_fixture.h"

#include "runtime/page/page_framework_error.h"
#include "tests/platform/foundation/value_printer.h"

#include "platform/foundation/boxing.h"

#include <gtest/gtest.h>

using foundation::Value;
using Event = runtime::RecordingPageChannel::ComponentEvent;

namespace pagetest {
namespace {

class PageComponentTest : public PageFixture {
protected:
    // Fails the test and returns null when creation fails. The styles hold color red and the
    // attributes hold src a.mp4, which the init hook logs.
    Ref<RecordingComponent> place(std::string const& ref, std::vector<std::string> events = {})
    {
        auto made = instance->createComponent({ ref, "recorder", Value::dictionary({ { "color", "red" } }),
            Value::dictionary({ { "src", "a.mp4" } }), std::move(events), {} });
        EXPECT_TRUE(made) << made.error().description();
        return made ? ref_cast<RecordingComponent>(*made) : nullptr;
    }

    void ring(std::string const& ref, std::string const& text)
    {
        // Calls the component's "ring" method through the instance; when the page listens, the
        // text arrives as the event's detail.
        ASSERT_TRUE(instance->callComponentMethod(ref, "ring", { text }));
    }
};

TEST_F(PageComponentTest, HooksArriveInLifeCycleOrder)
{
    auto component = place("r1", { "ring" });
    ASSERT_TRUE(component);
    ASSERT_TRUE(instance->updateAttributes("r1", Value::dictionary({ { "src", "b.mp4" }, { "loop", true } })));
    ASSERT_TRUE(instance->updateStyles("r1", Value::dictionary({ { "width", 300 } })));
    ASSERT_TRUE(instance->layoutElement("r1", { { 0, 10 }, { 300, 225 } }));
    ASSERT_TRUE(instance->removeElement("r1"));

    // init logs the attributes and listened events follow, then the view loads. Updates log only
    // the keys passed in, and removal ends with viewDidUnload.
    EXPECT_EQ(component->hooks, (std::vector<std::string> {
        R"(init {"src":"a.mp4"})",
        "addEvent:ring",
        "loadView",
        "viewDidLoad",
        R"(updateAttributes: {"src":"b.mp4","loop":true})",
        R"(updateStyles: {"width":300})",
        "layoutDidFinish",
        "viewDidUnload",
    }));
}

TEST_F(PageComponentTest, ChangesMergeIntoAttributesAndStyles)
{
    auto component = place("r1");
    ASSERT_TRUE(instance->updateAttributes("r1", Value::dictionary({ { "loop", true } })));
    ASSERT_TRUE(instance->updateAttributes("r1", Value::dictionary({ { "src", "b.mp4" } })));
    ASSERT_TRUE(instance->updateStyles("r1", Value::dictionary({ { "color", "blue" } })));
    // Updates merge key by key: loop survives the later src change, and the color style is
    // replaced by the newer value.
    EXPECT_EQ(foundation::unbox(component->attributes()), Value::dictionary({ { "src", "b.mp4" }, { "loop", true } }));
    EXPECT_EQ(foundation::unbox(component->styles()), Value::dictionary({ { "color", "blue" } }));
}

TEST_F(PageComponentTest, TheViewIsPlacedInThePageAndFollowsTheLayout)
{
    auto component = place("r1");
    ASSERT_TRUE(component->isViewLoaded());
    auto view = component->view();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->superview(), instance->rootView());

    // layoutElement sets both calculatedFrame and the view's frame, and the component's viewWidth
    // method then reads 300.0.
    CGRect const frame { { 5, 10 }, { 300, 225 } };
    ASSERT_TRUE(instance->layoutElement("r1", frame));
    EXPECT_EQ(component->calculatedFrame(), frame);
    EXPECT_EQ(view->frame(), frame);
    EXPECT_EQ(instance->callComponentMethod("r1", "viewWidth", {}).valueOr(Value()), Value(300.0));

    ASSERT_TRUE(instance->removeElement("r1"));
    // Removal unloads the view and detaches it from the root view.
    EXPECT_FALSE(component->isViewLoaded());
    EXPECT_EQ(view->superview(), nullptr);
    EXPECT_TRUE(instance->rootView()->subviews().empty());
}

TEST_F(PageComponentTest, APlainElementIsPaintedWithItsBackgroundColour)
{
    auto made = instance->createComponent({ "p1", "plain", Value::dictionary({ { "backgroundColor", "#ff0000" } }), {}, {}, {} });
    ASSERT_TRUE(made) << made.error().description();
    auto view = (*made)->view();
    // A backgroundColor style paints the view. An update without that key keeps the colour, and a
    // new value repaints it.
    EXPECT_TRUE(view->backgroundColor()->isEqual(uikit::UIColor::redColor().get()));
    ASSERT_TRUE(instance->updateStyles("p1", Value::dictionary({ { "width", 10 } })));
    EXPECT_TRUE(view->backgroundColor()->isEqual(uikit::UIColor::redColor().get()));
    ASSERT_TRUE(instance->updateStyles("p1", Value::dictionary({ { "backgroundColor", "#0000ff" } })));
    EXPECT_TRUE(view->backgroundColor()->isEqual(uikit::UIColor::blueColor().get()));

    auto unpainted = instance->createComponent({ "p2", "plain", {}, {}, {}, {} });
    ASSERT_TRUE(unpainted);
    // Without a backgroundColor style the view has no colour at all.
    EXPECT_EQ((*unpainted)->view()->backgroundColor(), nullptr);
}

TEST_F(PageComponentTest, EventsReachThePageOnlyWhileItListens)
{
    place("r1", { "ring" });
    place("r2");

    ring("r1", "listened from the start");
    ring("r2", "not listened");
    ASSERT_TRUE(instance->addEvent("r2", "ring"));
    ring("r2", "listened after addEvent");
    ASSERT_TRUE(instance->removeEvent("r1", "ring"));
    ring("r1", "not listened after removeEvent");
    // No event reaches the channel inside any of these calls; delivery waits for the loop.
    EXPECT_TRUE(channel->componentEvents().empty()) << "an event reached the page inside the call";

    loop.runUntilIdle();
    auto detail = [](char const* text) { return Value::dictionary({ { "detail", text } }); };
    // Only r1's first ring and r2's ring after addEvent arrive, each carrying its text as detail.
    EXPECT_EQ(channel->componentEvents(), (std::vector<Event> {
        { "r1", "ring", detail("listened from the start") },
        { "r2", "ring", detail("listened after addEvent") },
    }));
}

TEST_F(PageComponentTest, ARemovedComponentNoLongerTakesCallsOrReachesThePage)
{
    auto component = place("r1", { "ring" });
    ASSERT_TRUE(instance->removeElement("r1"));
    // Rings the removed component directly, not through the instance, to check that it no longer
    // sends.
    component->ring("after removal");
    loop.runUntilIdle();
    EXPECT_TRUE(channel->componentEvents().empty()) << "still sent after removal" ;

    auto answer = instance->callComponentMethod("r1", "ring", { "x" });
    ASSERT_FALSE(answer);
    // After removal the instance no longer knows the ref.
    EXPECT_EQ(answer.error().code, runtime::kPageUnknownComponent);
    EXPECT_FALSE(instance->componentForRef("r1"));
}

TEST_F(PageComponentTest, DestroyingTheInstanceUnloadsEveryComponent)
{
    auto first = place("r1", { "ring" });
    auto second = place("r2");
    // This ring is still pending when the instance is destroyed and must not be delivered.
    first->ring("pending");
    instance->destroyInstance();
    loop.runUntilIdle();
    EXPECT_EQ(first->hooks.back(), "viewDidUnload");
    EXPECT_EQ(second->hooks.back(), "viewDidUnload");
    EXPECT_TRUE(channel->componentEvents().empty());
    // Calls on the destroyed instance fail with kPageInstanceDestroyed.
    EXPECT_EQ(instance->addEvent("r1", "ring").error().code, runtime::kPageInstanceDestroyed);
}

struct CreationFailure {
    char const* ref;
    char const* type;
    runtime::PageFrameworkErrorCode code;
};

TEST_F(PageComponentTest, CreationFailuresAreDistinctErrors)
{
    place("taken");
    // A taken ref, an unknown type and the "module" type each fail with their own code.
    CreationFailure const cases[] = {
        { "taken", "recorder", runtime::kPageDuplicateRef },
        { "r2", "no-such-type", runtime::kPageUnknownElementType },
        { "r3", "module", runtime::kPageCreationFailed },
    };
    for (auto const& c : cases) {
        auto made = instance->createComponent({ c.ref, c.type, {}, {}, {}, {} });
        ASSERT_FALSE(made) << c.type;
        EXPECT_EQ(made.error().code, c.code) << c.type << ": " << made.error().message;
    }
    // r2 was not registered by its failed creation.
    EXPECT_EQ(instance->updateAttributes("r2", Value::dictionary({})).error().code, runtime::kPageUnknownComponent);
    // Only the view of the taken component is in the root view, so the failed creations added
    // none.
    EXPECT_EQ(instance->rootView()->subviews().size(), 1u);
}

TEST_F(PageComponentTest, AVendorComponentGetsItsCreationHookWithTheElement)
{
    // The viewId attribute reaches the component's creation hook, which stores it as channel along
    // with the instance the component was made in.
    auto made = instance->createComponent({ "v1", "room-view", {}, Value::dictionary({ { "viewId", "remote-7" } }), {}, {} });
    ASSERT_TRUE(made);
    auto component = ref_cast<RoomViewComponent>(*made);
    ASSERT_TRUE(component);
    EXPECT_EQ(component->channel, "remote-7");
    EXPECT_EQ(component->instanceAtCreation, instance.get());
    EXPECT_EQ(component->kavoInstance(), instance);
    EXPECT_EQ(component->ref(), "v1");
}

}
}
