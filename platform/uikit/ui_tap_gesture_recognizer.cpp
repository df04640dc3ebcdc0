/*
 * Handles simulated tap series. A series is recognized at once, unless the recognizer waits for
 * another tap recognizer; then only the taps left over after the other's multiples are recognized,
 * later, on the main loop. recognize reports one recognition for each qualifying tap.
 */
#include "platform/uikit/ui_tap_gesture_recognizer.h"

#include "platform/dispatch/main_loop.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_view.h"

namespace uikit {

OBJC_DEFINE_CLASS(UITapGestureRecognizer)

void UITapGestureRecognizer::defineMethods(objc::ClassBuilder<UITapGestureRecognizer>& b)
{
    b.property("numberOfTapsRequired", &UITapGestureRecognizer::numberOfTapsRequired,
        &UITapGestureRecognizer::setNumberOfTapsRequired);
    b.method("requireGestureRecognizerToFail:", &UITapGestureRecognizer::requireGestureRecognizerToFail);
}

void UITapGestureRecognizer::requireGestureRecognizerToFail(Ref<UIGestureRecognizer> other)
{
    m_requiredToFail = other;
}

std::optional<NSUInteger> UITapGestureRecognizer::tapsLeftOver(NSUInteger taps) const
{
    auto const other = m_requiredToFail.lock();
    auto const* tapper = dynamic_cast<UITapGestureRecognizer const*>(other.get());
    // The other recognizer counts as failed straight away when it is not a tap recognizer, is this
    // recognizer itself, is disabled, cannot take touches, or needs zero taps.
    if (!tapper || tapper == this || !tapper->isEnabled() || !tapper->viewTakesTouches() || tapper->m_tapsRequired == 0)
        return std::nullopt;
    // Example: waiting for a double tap, a series of 3 taps leaves 1 over, and a series of 2
    // leaves 0.
    return taps % tapper->m_tapsRequired;
}

void UITapGestureRecognizer::tap(CGPoint location, NSUInteger taps)
{
    if (!viewTakesTouches() || m_tapsRequired == 0)
        return;
    auto const leftOver = tapsLeftOver(taps);
    if (!leftOver) {
        recognize(location, taps);
        return;
    }
    NSUInteger const left = *leftOver;
    // A remainder of 0 means the other recognizer used up every tap, so this one reports nothing.
    if (left == 0)
        return;
    dispatch::MainLoop::main().postDelayed(kMultiTapWindow,
        [weak = Weak<UITapGestureRecognizer>(this), location, left] {
            if (auto self = weak.lock())
                self->recognize(location, left);
        });
}

void UITapGestureRecognizer::recognize(CGPoint location, NSUInteger taps)
{
    // Example: with 2 taps required, a series of 5 is recognized at taps 2 and 4. The delegate is
    // asked again for every tap.
    for (NSUInteger tap = 1; tap <= taps; ++tap) {
        if (!delegateLetsTouchIn(location))
            continue;
        if (tap % m_tapsRequired != 0)
            continue;
        setLocation(location);
        setState(UIGestureRecognizerStateRecognized);
        // The state goes back to possible at once, so the next multiple in the same series can be
        // recognized again.
        setState(UIGestureRecognizerStatePossible);
    }
}

}
