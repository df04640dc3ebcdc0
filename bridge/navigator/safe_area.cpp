/*
 * Turns the window's insets, the orientation and the app's safearea settings into the page insets
 * and device insets a page is given, as one dictionary.
 */
#include "bridge/navigator/safe_area.h"

namespace {

constexpr double kStatusBarHeight = 20;

foundation::Value::Dictionary insetsDictionary(UIEdgeInsets page, UIEdgeInsets device)
{
    return {
        { "top", double(page.top) },
        { "left", double(page.left) },
        { "bottom", double(page.bottom) },
        { "right", double(page.right) },
        { "deviceTop", double(device.top) },
        { "deviceLeft", double(device.left) },
        { "deviceBottom", double(device.bottom) },
        { "deviceRight", double(device.right) },
    };
}

bool applied(long side) { return side != kSafeAreaSideNotApplied; }

}

foundation::Value::Dictionary safeAreaInsetsFor(TGSafeAreaConditions const& c)
{
    UIEdgeInsets const e = c.window;
    // Without a home indicator the window's insets say nothing (older systems and devices).
    bool const n = c.iOS11OrLater && e.bottom > 0;
    auto const& s = c.settings;
    bool const p = c.padAppendingStatusbarHeight;
    UIEdgeInsets page {};
    UIEdgeInsets device {};
    // Portrait: without a home indicator the page top is the fixed 20-point bar, and immersive
    // mode puts it at 0. For example, window {47,0,34,0} with all sides 0 and mode 0 gives page
    // top 47 and bottom 34.
    if (c.orientation == 1 || c.orientation == 2) {
        bool const underStatusBar = c.statusBarMode == 2 && !c.fullScreen && !applied(s.top);
        page.top = !n ? kStatusBarHeight : underStatusBar ? 0 : e.top;
        page.bottom = n && applied(s.bottom) ? e.bottom : 0;
        device = n ? e : UIEdgeInsets { kStatusBarHeight, 0, 0, 0 };
    } else if (c.orientation == 3 || c.orientation == 4) {
        page.top = applied(s.top) && p ? kStatusBarHeight : 0;
        page.left = n && applied(s.left) ? e.left : 0;
        page.right = n && applied(s.right) ? e.right : 0;
        page.bottom = n && applied(s.bottom) ? e.bottom : 0;
        if (n) {
            device = e;
            if (!p)
                device.top = 0;
        } else {
            device.top = p ? kStatusBarHeight : 0;
        }
    }
    return insetsDictionary(page, device);
}
