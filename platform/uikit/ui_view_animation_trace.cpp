/*
 * Keeps one process-wide, bounded list of animation records. Each animate call runs begin, which
 * appends a record and drops the oldest once kCapacity is reached. Each note function attaches its
 * change to the newest record, and a note made before any begin is dropped. The queries read this
 * list and reset empties it.
 */
#include "platform/uikit/ui_view_animation_trace.h"

#include "platform/dispatch/main_loop.h"
#include "platform/uikit/ca_layer.h"
#include "platform/uikit/ui_view.h"

namespace uikit {

namespace {

std::vector<ViewAnimationRecord>& trace()
{
    // A function-local static, made on first use and shared by every caller of these functions.
    static std::vector<ViewAnimationRecord> records;
    return records;
}

}

std::vector<ViewAnimationRecord> const& ViewAnimationTrace::records() { return trace(); }

std::vector<ViewAnimationRecord> ViewAnimationTrace::alphaAnimationsOf(UIView const* view)
{
    std::vector<ViewAnimationRecord> found;
    for (auto const& record : trace()) {
        for (auto const& change : record.alphaChanges) {
            // lock() gives null for a view that has already been freed, so its changes never match
            // a live view. The break adds a record once even when its block changed this view's
            // alpha more than once.
            if (change.view.lock().get() == view) {
                found.push_back(record);
                break;
            }
        }
    }
    return found;
}

void ViewAnimationTrace::reset() { trace().clear(); }

void ViewAnimationTrace::begin(NSTimeInterval duration, NSTimeInterval delay, NSUInteger options)
{
    auto& records = trace();
    // At kCapacity the oldest record is erased before the push, so the list never holds more than
    // kCapacity records. Erasing the front shifts every remaining record down by one.
    if (records.size() == kCapacity)
        records.erase(records.begin());
    // startTime is the main loop's clock at the time of the request. The change lists start empty
    // and are filled by the note calls that follow.
    records.push_back({ duration, delay, dispatch::MainLoop::main().now(), {}, options });
}

void ViewAnimationTrace::noteAlphaChange(UIView* view, CGFloat from, CGFloat to)
{
    auto& records = trace();
    // Changes always go to the last record, the one made by the most recent begin. Nothing here
    // checks that its block is still running.
    if (!records.empty())
        records.back().alphaChanges.push_back({ Weak<UIView>(view), from, to });
}

void ViewAnimationTrace::noteFrameChange(UIView* view, CGRect from, CGRect to)
{
    auto& records = trace();
    if (!records.empty())
        records.back().frameChanges.push_back({ Weak<UIView>(view), from, to });
}

void ViewAnimationTrace::noteKeyPathChange(CALayer* layer, std::string keyPath, double from, double to)
{
    auto& records = trace();
    if (!records.empty())
        records.back().keyPathChanges.push_back({ Weak<CALayer>(layer), std::move(keyPath), from, to });
}

}
