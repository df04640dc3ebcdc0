/*
 * Keeps one process-wide stack of animation durations, one entry per open transaction. Begin
 * pushes a copy of the current duration, commit pops, and animationDuration reads the top, or 0.25
 * s on an empty stack. Setting a duration with no transaction open pushes an implicit bottom entry
 * and posts a main-loop task that removes it when the turn ends.
 */
#include "platform/uikit/ca_transaction.h"

#include "platform/dispatch/main_loop.h"
#include "platform/objc/class_builder.h"

#include <vector>

namespace uikit {

namespace {

constexpr NSTimeInterval kDefaultDuration = 0.25;

struct Transactions {
    std::vector<NSTimeInterval> durations;
    // The one opened for a change made outside begin and commit, until the turn ends.
    bool implicitOpen { false };
};

Transactions& transactions()
{
    static Transactions state;
    return state;
}

}

OBJC_DEFINE_CLASS(CATransaction)

void CATransaction::defineMethods(objc::ClassBuilder<CATransaction>& b)
{
    b.classMethod("begin", &CATransaction::begin);
    b.classMethod("commit", &CATransaction::commit);
    b.classMethod("animationDuration", &CATransaction::animationDuration);
    b.classMethod("setAnimationDuration:", &CATransaction::setAnimationDuration);
}

void CATransaction::begin()
{
    auto& state = transactions();
    state.durations.push_back(animationDuration());
}

void CATransaction::commit()
{
    auto& state = transactions();
    // Leaves the implicit bottom entry to the posted task: with it alone on the stack an unmatched
    // commit pops nothing, and an empty stack also pops nothing.
    if (!state.durations.empty() && !(state.implicitOpen && state.durations.size() == 1))
        state.durations.pop_back();
}

NSTimeInterval CATransaction::animationDuration()
{
    auto const& durations = transactions().durations;
    return durations.empty() ? kDefaultDuration : durations.back();
}

void CATransaction::setAnimationDuration(NSTimeInterval duration)
{
    auto& state = transactions();
    if (state.durations.empty()) {
        state.durations.push_back(duration);
        state.implicitOpen = true;
        dispatch::MainLoop::main().post([] {
            auto& open = transactions();
            if (!open.implicitOpen)
                return;
            open.implicitOpen = false;
            // Erases the bottom entry, which is the implicit one, even while begins made later in
            // the turn are still open above it.
            open.durations.erase(open.durations.begin());
        });
        return;
    }
    state.durations.back() = duration;
}

void CATransaction::reset() { transactions() = {}; }

}
