#pragma once

// The safe-area insets a page is told (getSafeAreaInsets:): where its content may go, and the
// device's own insets, from the window's insets and the app's settings. Pure; safe from any
// thread.

#include "bridge/navigator/navigator_state.h"
#include "platform/foundation/value.h"
#include "platform/objc/geometry.h"

struct TGSafeAreaConditions {
    // The interface orientation code: 1 and 2 portrait, 3 and 4 landscape.
    long orientation { 1 };
    // The window's safe-area insets.
    UIEdgeInsets window {};
    bool iOS11OrLater { true };
    TGSafeAreaSettings settings;
    // The device is a pad and the calling frame's title bar includes the status bar's height.
    bool padAppendingStatusbarHeight { false };
    long statusBarMode { 0 };
    bool fullScreen { false };
};

// {"top", "left", "bottom", "right", "deviceTop", "deviceLeft", "deviceBottom", "deviceRight"},
// all doubles.
foundation::Value::Dictionary safeAreaInsetsFor(TGSafeAreaConditions const&);
