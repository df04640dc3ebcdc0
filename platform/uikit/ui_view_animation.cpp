// UIView's animation class methods: values change at once, the completion follows the
// animation's time on the main loop's clock.

#include "platform/dispatch/main_loop.h"
#include "platform/uikit/ui_view.h"
#include "platform/uikit/ui_view_animation_trace.h"

#include <algorithm>

namespace uikit {

namespace {

int& animationDepth()
{
    static int depth = 0;
    return depth;
}

void runAnimations(UIView::Animations const& animations)
{
    if (!animations)
        return;
    struct Depth {
        Depth() { ++animationDepth(); }
        ~Depth() { --animationDepth(); }
    } inside;
    animations();
}

}

void UIView::animateWithDuration(NSTimeInterval duration, Animations animations)
{
    animateWithDurationDelayOptions(duration, 0, 0, std::move(animations), nullptr);
}

void UIView::animateWithDurationCompletion(NSTimeInterval duration, Animations animations, Completion completion)
{
    animateWithDurationDelayOptions(duration, 0, 0, std::move(animations), std::move(completion));
}

void UIView::animateWithDurationDelayOptions(NSTimeInterval duration, NSTimeInterval delay, NSUInteger options,
    Animations animations, Completion completion)
{
    ViewAnimationTrace::begin(duration, delay, options);
    runAnimations(animations);
    if (!completion)
        return;
    NSTimeInterval const total = std::max<NSTimeInterval>(0, duration) + std::max<NSTimeInterval>(0, delay);
    dispatch::MainLoop::main().postDelayed(total, [completion = std::move(completion)] { completion(true); });
}

void UIView::performWithoutAnimation(Animations animations)
{
    if (animations)
        animations();
}

bool UIView::isInsideAnimationBlock() { return animationDepth() > 0; }

}
