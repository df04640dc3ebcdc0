/*
 * Picks the device insets from orientation, the notched case (iOS 11 with a bottom window inset)
 * and the iPad-below-bar layout. It then measures how far the web view's rectangle spills past the
 * safe area those insets leave, clamping each side at zero.
 */
#include "ui/window/safe_area.h"

namespace ui {

namespace {

constexpr CGFloat kStatusBarHeight = 20;

UIEdgeInsets deviceInsets(SafeAreaInput const& in)
{
    bool const notched = in.iOS11 && in.window.bottom > 0;
    if (in.orientation == 1 || in.orientation == 2)
        return notched ? in.window : UIEdgeInsets { kStatusBarHeight, 0, 0, 0 };
    bool const padBelowBar = in.pad && in.appended;
    if (notched)
        return padBelowBar ? in.window : UIEdgeInsets { 0, in.window.left, in.window.bottom, in.window.right };
    return padBelowBar ? UIEdgeInsets { kStatusBarHeight, 0, 0, 0 } : UIEdgeInsets {};
}

CGFloat positive(CGFloat value) { return value > 0 ? value : 0; }

}

SafeAreaAnswer safeAreaInsets(SafeAreaInput const& in)
{
    if (in.orientation < 1 || in.orientation > 4)
        return {};
    SafeAreaAnswer answer;
    answer.device = deviceInsets(in);
    auto const& d = answer.device;
    CGFloat const safeWidth = in.screen.width - d.left - d.right;
    CGFloat const safeHeight = in.screen.height - d.top - d.bottom;
    CGRect q {};
    if (in.webRect)
        q = { { in.webRect->origin.x - d.left, in.webRect->origin.y - d.top }, in.webRect->size };
    // Example: in portrait with no notch the device top is 20. A 375×667 screen with web rect
    // {0,0,375,667} gives q.y = −20, so the web top is 20 and the bottom is −20+667−647 = 0.
    answer.web = { positive(-q.origin.y), positive(-q.origin.x), positive(q.origin.y + q.size.height - safeHeight),
        positive(q.origin.x + q.size.width - safeWidth) };
    return answer;
}

}
