// UIView's animation class methods: values change at once, the completion follows the
// animation's time on the main loop's clock; a view's layer animates the key-path changes made
// inside the block (ca_layer.h).

#include "platform/dispatch/main_loop.h"
#include "platform/uikit/ui_view.h"
#include "platform/uikit/ui_view_animation_trace.h"

#include <algorithm>
#include <vector>

namespace uikit {

namespace {

// The blocks running, innermost last.
std::vector<UIView::AnimationBlock>& runningBlocks()
{
    // A function-local static, so one stack is shared by every animate call however deeply they
    // are nested.
    static std::vector<UIView::AnimationBlock> blocks;
    return blocks;
}

// Pushes the block's parameters for as long as the animations callable runs, so code called from
// inside can read them through currentAnimationBlock. A null callable returns before anything is
// pushed.
void runAnimations(UIView::AnimationBlock block, UIView::Animations const& animations)
{
    if (!animations)
        return;
    // The destructor pops the entry even if animations() throws, so nested blocks always leave the
    // stack balanced.
    struct Inside {
        explicit Inside(UIView::AnimationBlock block) { runningBlocks().push_back(block); }
        ~Inside() { runningBlocks().pop_back(); }
    } inside(block);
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
    // The record opens before the block runs, so the alpha, frame and key-path notes made inside
    // it land on this record.
    ViewAnimationTrace::begin(duration, delay, options);
    runAnimations({ duration, delay, options }, animations);
    if (!completion)
        return;
    // A negative duration or delay counts as zero. For example, duration 0.3 with delay -1 waits
    // 0.3 s. The completion always gets true because the values have already changed.
    NSTimeInterval const total = std::max<NSTimeInterval>(0, duration) + std::max<NSTimeInterval>(0, delay);
    dispatch::MainLoop::main().postDelayed(total, [completion = std::move(completion)] { completion(true); });
}

// Runs the block with nothing pushed. An enclosing animate call still counts for
// isInsideAnimationBlock.
void UIView::performWithoutAnimation(Animations animations)
{
    if (animations)
        animations();
}

bool UIView::isInsideAnimationBlock() { return !runningBlocks().empty(); }

UIView::AnimationBlock const* UIView::currentAnimationBlock()
{
    auto const& blocks = runningBlocks();
    // The pointer aims into the vector, so it is only valid until the next push or pop.
    return blocks.empty() ? nullptr : &blocks.back();
}

}
