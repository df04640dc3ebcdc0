/*
 * Turns simulated finger gestures at screen points into the calls that controls, toolbars, gesture
 * recognizers and scroll views expect. hitTestScreen finds the front-most window and view under a
 * point and returns them as a FingerHit. The tap, press and swipe functions take the hit view's
 * superview chain, deepest first, and deliver the gesture to the controls and enabled recognizers
 * along it. A swipe is spread over the main loop as one posted step per frame, ending with the
 * Ended state and the done callback. Each function returns whether anything took the gesture.
 */
#include "platform/uikit/ui_finger.h"

#include "platform/dispatch/main_loop.h"
#include "platform/uikit/cg_geometry.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_control.h"
#include "platform/uikit/ui_long_press_gesture_recognizer.h"
#include "platform/uikit/ui_pan_gesture_recognizer.h"
#include "platform/uikit/ui_scroll_view.h"
#include "platform/uikit/ui_tap_gesture_recognizer.h"
#include "platform/uikit/ui_toolbar.h"
#include "platform/uikit/ui_window.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace uikit {

namespace {

// One frame at 60 frames per second; a swipe posts one step per frame.
constexpr NSTimeInterval kFrame = 1.0 / 60;

// The view and its superviews, deepest first.
std::vector<Ref<UIView>> chainOf(Ref<UIView> view)
{
    std::vector<Ref<UIView>> chain;
    // Stops at the view with no superview.
    for (; view; view = view->superview())
        chain.push_back(view);
    return chain;
}

template<class Recognizer>
std::vector<Ref<Recognizer>> recognizersOf(std::vector<Ref<UIView>> const& chain)
{
    std::vector<Ref<Recognizer>> found;
    for (auto const& view : chain) {
        for (auto const& recognizer : view->gestureRecognizers()) {
            // Disabled recognizers are left out. The order is deepest view first, then each view's
            // own list.
            if (auto* typed = dynamic_cast<Recognizer*>(recognizer.get()); typed && typed->isEnabled())
                found.push_back(Ref<Recognizer>(typed));
        }
    }
    return found;
}

// The deepest enabled control of the chain, or the toolbar item under the finger, touched
// `times` times; whether there was one.
bool touchControl(FingerHit const& hit, std::vector<Ref<UIView>> const& chain, NSUInteger times)
{
    for (auto const& view : chain) {
        // Stops at the first enabled control or hit toolbar item, so an outer control never also
        // gets the touch.
        if (auto* control = dynamic_cast<UIControl*>(view.get()); control && control->isEnabled()) {
            Ref<UIControl> const held(control);
            for (NSUInteger i = 0; i < times; ++i)
                held->tap();
            return true;
        }
        if (auto* toolbar = dynamic_cast<UIToolbar*>(view.get())) {
            // Item views sit in the toolbar's coordinates, so the finger's point is converted
            // before their frames are tested.
            CGPoint const point = hit.view->convertPointToView(hit.point, view);
            for (std::size_t i = 0; i < toolbar->items().size(); ++i) {
                auto label = toolbar->viewForItem(i);
                // Items with no view, or whose view misses the point, are skipped. A toolbar with
                // no hit lets the walk continue upward.
                if (!label || !CGRectContainsPoint(label->frame(), point))
                    continue;
                Ref<UIBarButtonItem> const item = toolbar->items()[i];
                for (NSUInteger n = 0; n < times; ++n)
                    item->tap();
                return true;
            }
        }
    }
    return false;
}

// The deepest scroll view of the chain that scrolls under a finger: the deepest that moves
// along the finger's way (a photo at its own size inside a pager leaves a sideways swipe to
// the pager), else the deepest at all.
Ref<UIScrollView> scrollViewOf(std::vector<Ref<UIView>> const& chain, CGPoint way)
{
    // Ties count as sideways, so a way of (30, -30) looks for horizontal scrolling.
    bool const sideways = std::abs(way.x) >= std::abs(way.y);
    Ref<UIScrollView> deepest;
    for (auto const& view : chain) {
        auto* scroll = dynamic_cast<UIScrollView*>(view.get());
        if (!scroll || !scroll->isScrollEnabled())
            continue;
        if (sideways ? scroll->scrollsHorizontally() : scroll->scrollsVertically())
            return Ref<UIScrollView>(scroll);
        // Kept as a fallback for when no scroll view moves along the finger's way.
        if (!deepest)
            deepest = Ref<UIScrollView>(scroll);
    }
    return deepest;
}

}

std::optional<FingerHit> hitTestScreen(CGPoint point)
{
    auto windows = UIApplication::sharedApplication()->windows();
    // Front-most first: the list runs by level, later shown last.
    for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
        Ref<UIWindow> const shown = *window;
        CGRect const frame = shown->frame();
        // Each window is hit-tested in its own coordinates, so its origin is subtracted: screen
        // (50, 120) in a window at (0, 20) becomes (50, 100).
        CGPoint const inWindow { point.x - frame.origin.x, point.y - frame.origin.y };
        // The first window whose hit test finds a view wins, and the windows behind it get
        // nothing.
        if (auto view = shown->hitTest(inWindow, nullptr))
            return FingerHit { shown, view, view->convertPointFromView(inWindow, shown) };
    }
    return std::nullopt;
}

bool tapWithFinger(FingerHit const& hit, NSUInteger taps)
{
    auto const chain = chainOf(hit.view);
    // A control and the tap recognizers along the chain all receive the taps; neither shuts out
    // the other.
    bool took = touchControl(hit, chain, taps);
    for (auto const& recognizer : recognizersOf<UITapGestureRecognizer>(chain)) {
        // Each recognizer gets the point in its own view's coordinates.
        recognizer->tap(hit.view->convertPointToView(hit.point, recognizer->view()), taps);
        took = true;
    }
    return took;
}

bool pressWithFinger(FingerHit const& hit, NSTimeInterval seconds)
{
    auto const chain = chainOf(hit.view);
    // A press first touches any control as a single tap, however long the press lasts.
    bool took = touchControl(hit, chain, 1);
    for (auto const& recognizer : recognizersOf<UILongPressGestureRecognizer>(chain)) {
        // Recognizers that need a longer hold than `seconds` are skipped, so a 0.5 s press misses
        // one with minimumPressDuration 0.8.
        if (seconds < recognizer->minimumPressDuration())
            continue;
        recognizer->press(hit.view->convertPointToView(hit.point, recognizer->view()));
        took = true;
    }
    return took;
}

bool swipeWithFinger(FingerHit const& hit, CGPoint to, NSTimeInterval seconds, std::function<void()> done)
{
    auto const chain = chainOf(hit.view);
    auto const recognizers = recognizersOf<UIPanGestureRecognizer>(chain);
    // Converting to nil gives window coordinates, and the whole swipe is tracked in them.
    CGPoint const from = hit.view->convertPointToView(hit.point, nullptr);
    // `to` is a screen point, so the window origin is subtracted to match `from`.
    CGPoint const end { to.x - hit.window->frame().origin.x, to.y - hit.window->frame().origin.y };
    // Held weakly, so a scroll view released during the swipe is skipped.
    Weak<UIScrollView> const scroll(scrollViewOf(chain, { end.x - from.x, end.y - from.y }));
    // One step per frame, with at least one: 0.5 s gives about 30 steps, and 0 s gives a single
    // step.
    auto const steps = std::max<std::size_t>(1, static_cast<std::size_t>(seconds / kFrame));
    struct Watched {
        Weak<UIPanGestureRecognizer> recognizer;
        CGPoint start;
    };
    // Shared, so every posted step uses the same recognizers and their start points.
    auto watched = std::make_shared<std::vector<Watched>>();
    for (auto const& recognizer : recognizers)
        watched->push_back({ recognizer, hit.window->convertPointToView(from, recognizer->view()) });

    // The finger at `fraction` of the way, in the state.
    NSTimeInterval const lasting = std::max(seconds, kFrame);
    // The release velocity divides by at least one frame, so a zero-length swipe of 60 points to
    // the right ends at 3600 points per second rather than infinity.
    CGPoint const velocity { (end.x - from.x) / lasting, (end.y - from.y) / lasting };
    auto move = [watched, scroll, from, end, velocity](double fraction, NSInteger state) {
        CGPoint const at { from.x + (end.x - from.x) * fraction, from.y + (end.y - from.y) * fraction };
        // The scroll view's own coordinates move with its content: its way is the window's.
        if (auto scrolled = scroll.lock()) {
            if (state == UIGestureRecognizerStateBegan)
                scrolled->touchBegan();
            // The scroll view gets the total offset from the start, measured in window
            // coordinates.
            scrolled->touchMoved({ at.x - from.x, at.y - from.y });
            if (state == UIGestureRecognizerStateEnded)
                scrolled->touchEnded(velocity);
        }
        for (auto const& entry : *watched) {
            auto recognizer = entry.recognizer.lock();
            auto view = recognizer ? recognizer->view() : nullptr;
            if (!view)
                continue;
            CGPoint const location = view->convertPointFromView(at, nullptr);
            // Translation is measured from the finger's start in the recognizer's own view,
            // recorded when the swipe began.
            recognizer->move(state, location, { location.x - entry.start.x, location.y - entry.start.y });
        }
    };
    // The Began step runs at once, before any of the delayed steps.
    move(0, UIGestureRecognizerStateBegan);
    auto& loop = dispatch::MainLoop::main();
    for (std::size_t step = 1; step <= steps; ++step) {
        double const fraction = static_cast<double>(step) / static_cast<double>(steps);
        bool const last = step == steps;
        // Step k of n fires at k/n of `seconds`, with the finger k/n of the way along; only the
        // last step sends Ended and calls done.
        loop.postDelayed(seconds * fraction, [move, fraction, last, done] {
            move(fraction, last ? UIGestureRecognizerStateEnded : UIGestureRecognizerStateChanged);
            if (last && done)
                done();
        });
    }
    // True when a pan recognizer or a still-live scroll view will take the swipe; the steps are
    // posted either way.
    return !recognizers.empty() || scroll.lock();
}

}
