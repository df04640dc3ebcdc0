#pragma once

// How an overlay runs its comments. Only the time-driven mode exists: a comment comes into
// view when the play time reaches its time, crosses the overlay from right to left in
// displayDuration seconds and leaves. Rows are rowHeight points high, from the top.

#include "platform/objc/object.h"
#include "platform/uikit/ui_types.h"

namespace danmaku {

enum CommentOverlayMode : uikit::NSInteger {
    CommentOverlayModeTimed = 0,
};

class CommentOverlayConfiguration : public NSObject {
    OBJC_CLASS(CommentOverlayConfiguration, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<CommentOverlayConfiguration>&);
    static constexpr double defaultDisplayDuration = 5;
    static constexpr CGFloat defaultRowHeight = 30;

    // Null for a mode the overlay does not know.
    static Ref<CommentOverlayConfiguration> withMode(uikit::NSInteger mode);

    CommentOverlayConfiguration() = default;

    uikit::NSInteger mode() const { return m_mode; }
    double displayDuration() const { return m_displayDuration; }
    // Values of zero or less keep the current one.
    void setDisplayDuration(double seconds);
    CGFloat rowHeight() const { return m_rowHeight; }
    void setRowHeight(CGFloat height);

private:
    uikit::NSInteger m_mode { CommentOverlayModeTimed };
    double m_displayDuration { defaultDisplayDuration };
    CGFloat m_rowHeight { defaultRowHeight };
};

}
