#pragma once

// Notifications to assistive technologies: the screen changed (a new view took it over) or its
// layout changed, each with the element to move the focus to.
//
// Test face: the stand-in only records what was posted (while tests keep records: platform/foundation/test_records.h).
// Threading: main thread only.

#include "platform/objc/object.h"

#include <cstdint>
#include <vector>

namespace uikit {

using UIAccessibilityNotifications = std::uint32_t;
inline constexpr UIAccessibilityNotifications UIAccessibilityScreenChangedNotification = 1000;
inline constexpr UIAccessibilityNotifications UIAccessibilityLayoutChangedNotification = 1001;

void UIAccessibilityPostNotification(UIAccessibilityNotifications notification, Ref<NSObject> argument);

// Test face.
struct AccessibilityPost {
    UIAccessibilityNotifications notification;
    Weak<NSObject> argument;
};
std::vector<AccessibilityPost> const& accessibilityPosts();
void resetAccessibilityPosts();

}
