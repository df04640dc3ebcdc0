/*
 * Records each posted notification, holding a weak reference to its argument so the record does
 * not keep it alive. Recording happens only while keepsTestRecords is true; otherwise a post does
 * nothing. The process-wide list is read and emptied by the two accessors.
 */
#include "platform/uikit/ui_accessibility.h"

#include "platform/foundation/test_records.h"

namespace uikit {

namespace {

std::vector<AccessibilityPost>& posts()
{
    static std::vector<AccessibilityPost> posts;
    return posts;
}

}

void UIAccessibilityPostNotification(UIAccessibilityNotifications notification, Ref<NSObject> argument)
{
    if (foundation::keepsTestRecords())
        posts().push_back({ notification, Weak<NSObject>(argument) });
}

std::vector<AccessibilityPost> const& accessibilityPosts() { return posts(); }

void resetAccessibilityPosts() { posts().clear(); }

}
