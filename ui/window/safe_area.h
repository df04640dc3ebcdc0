#pragma once

// How far a web view reaches past the device's safe area, and which insets count for the
// device, by interface orientation (1, 2 portrait; 3, 4 landscape; anything else: none).
// A pure function of what it is given; no thread or lifetime rules.

#include "platform/objc/geometry.h"

#include <optional>

namespace ui {

struct SafeAreaInput {
    long orientation { 1 };
    // iOS 11 or later.
    bool iOS11 { true };
    bool pad { false };
    // The calling frame's title bar is laid out below the status bar.
    bool appended { false };
    UIEdgeInsets window {};
    CGSize screen {};
    // The web view's rectangle in screen coordinates; none without a frame.
    std::optional<CGRect> webRect;
};

struct SafeAreaAnswer {
    UIEdgeInsets web {};
    UIEdgeInsets device {};
};

SafeAreaAnswer safeAreaInsets(SafeAreaInput const& input);

}
