/*
 * Registers the configuration class, its one factory and its properties with the runtime, and
 * keeps the display duration and row height positive by ignoring setter values of zero or less.
 */
#include "platform/danmaku/comment_overlay_configuration.h"

#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(danmaku::CommentOverlayConfiguration)

namespace danmaku {

void CommentOverlayConfiguration::defineMethods(objc::ClassBuilder<CommentOverlayConfiguration>& b)
{
    b.classMethod("configurationWithMode:", &CommentOverlayConfiguration::withMode);
    b.property("mode", &CommentOverlayConfiguration::mode);
    b.property("displayDuration", &CommentOverlayConfiguration::displayDuration,
        &CommentOverlayConfiguration::setDisplayDuration);
    b.property("rowHeight", &CommentOverlayConfiguration::rowHeight, &CommentOverlayConfiguration::setRowHeight);
}

Ref<CommentOverlayConfiguration> CommentOverlayConfiguration::withMode(uikit::NSInteger mode)
{
    // Only the timed mode yields a configuration; any other value, such as 1, answers null.
    if (mode != CommentOverlayModeTimed)
        return nullptr;
    return objc::make<CommentOverlayConfiguration>();
}

void CommentOverlayConfiguration::setDisplayDuration(double seconds)
{
    // A duration of zero would divide by zero in the overlay's progress and row checks; a NaN also
    // fails this test and is ignored.
    if (seconds > 0)
        m_displayDuration = seconds;
}

void CommentOverlayConfiguration::setRowHeight(CGFloat height)
{
    if (height > 0)
        m_rowHeight = height;
}

}
