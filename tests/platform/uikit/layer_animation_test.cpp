// Layer animations on the main loop's virtual clock, transactions, and the order-in and
// order-out actions of layers joining and leaving a shown tree.

#include "platform/dispatch/main_loop.h"
#include "platform/foundation/ns_number.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"
#include "platform/uikit/ca_animation.h"
#include "platform/uikit/ca_layer.h"
#include "platform/uikit/ca_transaction.h"
#include "platform/uikit/ui_view_animation_trace.h"
#include "platform/uikit/ui_window.h"
#include "tests/platform/uikit/uikit_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace uikit;

namespace {

// Wraps a double as an NSNumber, the value type these tests pass to animations and to key paths.
Ref<foundation::NSNumber> number(double v) { return foundation::NSNumber::numberWithDouble(v); }

// Reads keyPath from the layer's presentation layer, which is the animated value and not the
// model's; yields NAN when the cast to NSNumber gives null, and since NAN compares false, any
// EXPECT_NEAR against it fails.
double shown(CALayer& layer, std::string const& keyPath)
{
    auto value = objc::ref_cast<foundation::NSNumber>(layer.presentationLayer()->valueForKeyPath(keyPath));
    return value ? value->doubleValue() : NAN;
}

// Hears an animation's delegate calls and a layer's action requests, answering with an
// action that records what it was run for.
class Listener : public NSObject {
    OBJC_CLASS(Listener, NSObject)
public:
    // Registers the selectors that layers and animations call, so the listener's C++ methods are
    // reached by selector; each call appends one entry to events, and the tests compare their
    // order.
    static void defineMethods(objc::ClassBuilder<Listener>& b)
    {
        b.method("animationDidStart:", &Listener::animationDidStart);
        b.method("animationDidStop:finished:", &Listener::animationDidStop);
        b.method("actionForLayer:forKey:", &Listener::actionForLayer);
        b.method("runActionForKey:object:arguments:", &Listener::runAction);
    }
    void animationDidStart(Ref<CAAnimation>) { events.push_back("start"); }
    void animationDidStop(Ref<CAAnimation>, bool finished) { events.push_back(finished ? "finished" : "stopped"); }
    // Answers every key with the listener itself as the action, so the layer next sends
    // runActionForKey:object:arguments: to it; the log therefore shows an "asked" entry followed
    // by a "ran" entry.
    Ref<NSObject> actionForLayer(Ref<CALayer>, std::string key)
    {
        events.push_back("asked " + key);
        return Ref<NSObject>(this);
    }
    void runAction(std::string key, Ref<NSObject> object, Ref<NSObject>)
    {
        // The " on the layer" suffix appears only when the object passed to the action casts to
        // CALayer, which checks that the layer hands itself to its action.
        events.push_back("ran " + key + (objc::ref_cast<CALayer>(object) ? " on the layer" : ""));
    }
    std::vector<std::string> events;
};

OBJC_DEFINE_CLASS(Listener)

// Answers a fade-in for the order-in key.
class Fader : public NSObject {
    OBJC_CLASS(Fader, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<Fader>& b) { b.method("actionForLayer:forKey:", &Fader::action); }
    // Every key but kCAOnOrderIn gets null, so no other action runs; the fade has a fromValue and
    // no toValue, and the test that uses it expects 0.5 after half of its 1 s.
    Ref<NSObject> action(Ref<CALayer>, std::string key)
    {
        if (key != kCAOnOrderIn)
            return nullptr;
        auto fade = CABasicAnimation::animationWithKeyPath("opacity");
        fade->setFromValue(number(0));
        fade->setDuration(1);
        return fade;
    }
};

OBJC_DEFINE_CLASS(Fader)

class LayerAnimationTest : public uikittest::UIKitFixture {
protected:
    // The shared main loop; advance moves its virtual clock, and runUntilIdle runs whatever work
    // is queued.
    dispatch::MainLoop& loop() { return dispatch::MainLoop::main(); }
};

TEST_F(LayerAnimationTest, PresentationFollowsTheClock)
{
    // Each pair in timesAndValues is a step in seconds added to the clock and the presentation
    // value expected after that step; the times are not absolute.
    struct Case {
        char const* what;
        bool autoreverses;
        float repeatCount;
        std::vector<std::pair<double, double>> timesAndValues;
    };
    // From 0 to 1 over 1 s, linear; the model stays at 0.25.
    Case const cases[] = {
        { "once", false, 0, { { 0, 0 }, { 0.25, 0.25 }, { 0.5, 0.75 }, { 0.5, 0.25 } } },
        { "autoreversing", true, 0, { { 0.5, 0.5 }, { 0.5, 1 }, { 0.5, 0.5 }, { 0.25, 0.25 }, { 0.25, 0.25 } } },
        { "repeating twice and a half", false, 2.5, { { 0.5, 0.5 }, { 1, 0.5 }, { 0.75, 0.25 }, { 0.24, 0.49 }, { 0.01, 0.25 } } },
    };
    // Traced against the 1 s linear fade: "once" reads 0, 0.25, 0.75, and then the model's 0.25 at
    // 1.25 s; "autoreversing" peaks at 1 at 1 s and comes back through 0.5 at 1.5 s and 0.25 at
    // 1.75 s; the 2.5 repeat reads 0.5 at 0.5 s and 1.5 s, 0.25 at 2.25 s, and 0.49 at 2.49 s.
    for (auto const& c : cases) {
        auto layer = CALayer::layer();
        layer->setOpacity(0.25);
        auto animation = CABasicAnimation::animationWithKeyPath("opacity");
        animation->setFromValue(number(0));
        animation->setToValue(number(1));
        animation->setDuration(1);
        animation->setAutoreverses(c.autoreverses);
        animation->setRepeatCount(c.repeatCount);
        layer->addAnimationForKey(animation, "fade");
        double elapsed = 0;
        // elapsed is kept only for the failure message.
        for (auto [step, expected] : c.timesAndValues) {
            loop().advance(step);
            elapsed += step;
            EXPECT_NEAR(shown(*layer, "opacity"), expected, 1e-6) << c.what << " at " << elapsed << " s";
        }
        // Each case's steps add up to at least its full length (1, 2 and 2.5 s), so the animation
        // must have removed itself by now.
        EXPECT_FALSE(layer->animationForKey("fade")) << c.what << ": removed once played out";
        EXPECT_DOUBLE_EQ(layer->opacity(), 0.25) << c.what << ": the model is untouched";
    }
}

// Both animations run from the model's 0 over 2 s; at 1 s "b" is half way to 20 and shows 10, and
// once it is removed, "a" half way to 10 shows 5.
TEST_F(LayerAnimationTest, RemovedAnimationsStopAndTheDelegateHears)
{
    auto listener = objc::make<Listener>();
    auto layer = CALayer::layer();
    auto move = [&](double to) {
        auto animation = CABasicAnimation::animationWithKeyPath("transform.translation.y");
        animation->setToValue(number(to));
        animation->setDuration(2);
        animation->setDelegate(listener);
        return animation;
    };
    layer->addAnimationForKey(move(10), "a");
    layer->addAnimationForKey(move(20), "b");
    loop().advance(1);
    EXPECT_EQ(layer->animationKeys(), (std::vector<std::string> { "a", "b" }));
    EXPECT_DOUBLE_EQ(shown(*layer, "transform.translation.y"), 10) << "the later animation shows over the earlier";

    // Removal goes through the selector rather than the C++ method, so the registered Objective-C
    // method is what gets exercised.
    objc::send(layer, "removeAnimationForKey:", std::string("b"));
    EXPECT_DOUBLE_EQ(shown(*layer, "transform.translation.y"), 5);
    objc::send(layer, "removeAllAnimations");
    EXPECT_DOUBLE_EQ(shown(*layer, "transform.translation.y"), 0);
    // The delegate log is read only after the queued work has run, so the stop calls do not have
    // to arrive synchronously.
    loop().runUntilIdle();
    EXPECT_EQ(listener->events, (std::vector<std::string> { "start", "start", "stopped", "stopped" }));

    listener->events.clear();
    // Adding under "a" a second time stops the first animation unfinished; the second one runs its
    // whole 2 s and reports that it finished.
    layer->addAnimationForKey(move(10), "a");
    layer->addAnimationForKey(move(30), "a");
    loop().advance(2);
    loop().runUntilIdle();
    EXPECT_EQ(listener->events, (std::vector<std::string> { "start", "stopped", "start", "finished" }))
        << "an animation under a key in use replaces the one there";
}

// No duration is set, so the length comes from the transaction: the default 0.25 s puts the fade
// half way at 0.125 s, and it reads 0.5, heading towards the layer's own opacity.
TEST_F(LayerAnimationTest, AnimationsWithoutADurationTakeTheTransactions)
{
    auto layer = CALayer::layer();
    auto animation = CABasicAnimation::animationWithKeyPath("opacity");
    animation->setFromValue(number(0));
    layer->addAnimationForKey(animation, "default");
    loop().advance(0.125);
    EXPECT_NEAR(shown(*layer, "opacity"), 0.5, 1e-9) << "a quarter second outside any transaction";

    // The same animation object is added again, still with no duration of its own, so this time it
    // takes the 2 s set here and reads 0.5 at 1 s.
    CATransaction::begin();
    CATransaction::setAnimationDuration(2);
    layer->addAnimationForKey(animation, "default");
    CATransaction::begin();
    EXPECT_DOUBLE_EQ(CATransaction::animationDuration(), 2) << "a nested transaction starts with its outer one's";
    CATransaction::commit();
    CATransaction::commit();
    // After both commits, the duration outside any transaction is back to the 0.25 default.
    EXPECT_DOUBLE_EQ(CATransaction::animationDuration(), 0.25);
    loop().advance(1);
    EXPECT_NEAR(shown(*layer, "opacity"), 0.5, 1e-9);

    // With no begin in effect, the setting goes to an implicit transaction for the current turn of
    // the loop, and runUntilIdle ends it.
    CATransaction::setAnimationDuration(4);
    EXPECT_DOUBLE_EQ(CATransaction::animationDuration(), 4);
    loop().runUntilIdle();
    EXPECT_DOUBLE_EQ(CATransaction::animationDuration(), 0.25) << "the turn's own transaction ends with the turn";
}

TEST_F(LayerAnimationTest, OrderActionsExactlyWhenJoiningOrLeavingAShownTree)
{
    auto window = objc::make<UIWindow>(CGRect { { 0, 0 }, { 100, 100 } });
    auto listener = objc::make<Listener>();
    auto parent = CALayer::layer();
    auto layer = CALayer::layer();
    layer->setDelegate(listener);
    // Compares the log and then clears it, so each check sees only the events since the previous
    // one.
    auto expectEvents = [&](std::vector<std::string> expected, char const* what) {
        EXPECT_EQ(listener->events, expected) << what;
        listener->events.clear();
    };
    std::vector<std::string> const in { "asked onOrderIn", "ran onOrderIn on the layer" };
    std::vector<std::string> const out { "asked onOrderOut", "ran onOrderOut on the layer" };

    // parent is not yet in any window's tree, so joining it asks nothing.
    parent->addSublayer(layer);
    expectEvents({}, "added to a tree that is not shown");
    window->layer()->addSublayer(parent);
    expectEvents({}, "its tree added to a hidden window");
    // Showing the window asks for no action on the layers already under it.
    window->makeKeyAndVisible();
    expectEvents({}, "a window shown asks its own layer only");
    layer->removeFromSuperlayer();
    expectEvents(out, "removed from a shown tree");

    window->layer()->addSublayer(layer);
    expectEvents(in, "added to a shown tree");
    // Moving the layer to another index under the same superlayer counts as neither leaving nor
    // joining.
    window->layer()->insertSublayerAtIndex(layer, 0);
    expectEvents({}, "moved within the shown tree");
    layer->setHidden(true);
    expectEvents(out, "hidden");
    // A second hide, a removal while hidden, and an unhide outside any tree each produce no
    // events.
    layer->setHidden(true);
    layer->removeFromSuperlayer();
    layer->setHidden(false);
    expectEvents({}, "hidden again, removed while hidden, shown outside a tree");
    // parent is still under the shown window layer, so joining it counts as joining a shown tree.
    parent->addSublayer(layer);
    expectEvents(in, "added to a shown layer");
    // The hide and show do go to parent, but parent has no delegate, so nothing is logged.
    parent->setHidden(true);
    parent->setHidden(false);
    expectEvents({}, "its superlayer hidden and shown: only that layer is asked");

    layer->removeFromSuperlayer();
    auto view = objc::make<UIView>(CGRect { { 0, 0 }, { 10, 10 } });
    view->layer()->addSublayer(layer);
    // The removal above logged an order-out, since parent was shown; it is cleared here so that
    // the next check covers only the view joining the window.
    listener->events.clear();
    window->addSubview(view);
    expectEvents({}, "a view's layer joining a window asks only that layer");
    layer->removeFromSuperlayer();
    expectEvents(out, "the layer of a view in a shown window is in a shown tree");
}

// The animation that Fader returns is added under the kCAOnOrderIn key and starts with the clock,
// so it reads 0.5 after 0.5 s of its 1 s.
TEST_F(LayerAnimationTest, AnAnimationAsTheActionRunsOnTheLayer)
{
    auto window = objc::make<UIWindow>(CGRect { { 0, 0 }, { 100, 100 } });
    window->makeKeyAndVisible();

    auto fader = objc::make<Fader>();
    auto layer = CALayer::layer();
    layer->setDelegate(fader);
    window->layer()->addSublayer(layer);
    loop().advance(0.5);
    EXPECT_NEAR(shown(*layer, "opacity"), 0.5, 1e-9);
    EXPECT_TRUE(layer->animationForKey(kCAOnOrderIn));
}

}

namespace {

// Every slide lasts 1 s after a 0.5 s delay; at 0.25 s the presentation still shows the old 0, and
// at 1.0 s the animation is 0.5 s in, so the linear curve reads 50.
TEST_F(LayerAnimationTest, KeyPathChangesOfAViewsLayerAnimateInsideViewAnimationBlocks)
{
    auto view = objc::make<UIView>(CGRect { { 0, 0 }, { 10, 10 } });
    auto layer = view->layer();
    auto slide = [&](double to, NSUInteger options) {
        UIView::animateWithDurationDelayOptions(1, 0.5, options,
            [&] { layer->setValueForKeyPath(number(to), "transform.translation.y"); }, nullptr);
    };
    slide(100, UIViewAnimationOptionCurveLinear);
    EXPECT_DOUBLE_EQ(layer->affineTransform().ty, 100) << "the model takes the value at once";
    loop().advance(0.25);
    EXPECT_DOUBLE_EQ(shown(*layer, "transform.translation.y"), 0) << "in the delay";
    loop().advance(0.75);
    EXPECT_NEAR(shown(*layer, "transform.translation.y"), 50, 1e-6);

    // This slide begins from the current state, so its recorded from value is the presentation's
    // 50; the slide after it starts from the model value, which is already 0.
    slide(0, UIViewAnimationOptionCurveLinear | UIViewAnimationOptionBeginFromCurrentState);
    slide(0, UIViewAnimationOptionCurveLinear);
    auto const& records = ViewAnimationTrace::records();
    // ViewAnimationTrace keeps one record per animate call, so the three slides give three
    // records; index 0 is the first slide.
    ASSERT_EQ(records.size(), 3u);
    auto const& current = records[1].keyPathChanges.at(0);
    EXPECT_EQ(current.layer.lock(), layer);
    EXPECT_EQ(current.keyPath, "transform.translation.y");
    EXPECT_NEAR(current.from, 50, 1e-6) << "from the presentation";
    EXPECT_DOUBLE_EQ(records[2].keyPathChanges.at(0).from, 0) << "from the model's old value";

    // This layer belongs to no view, so the block changes it at once; no key-path change is
    // recorded and no animation is added.
    auto plain = CALayer::layer();
    UIView::animateWithDuration(1, [&] { plain->setValueForKeyPath(number(0.5), "opacity"); });
    EXPECT_TRUE(ViewAnimationTrace::records().back().keyPathChanges.empty()) << "a layer of no view changes at once";
    EXPECT_TRUE(plain->animationKeys().empty());
    // Neither an unknown key path nor a null value changes the opacity, and reading the unknown
    // path gives null.
    plain->setValueForKeyPath(number(2), "no.such.path");
    plain->setValueForKeyPath(nullptr, "opacity");
    EXPECT_DOUBLE_EQ(plain->opacity(), 0.5);
    EXPECT_FALSE(plain->valueForKeyPath("no.such.path"));
}

}
