/*
 * Registers the UI classes, then each comment-overlay class and both protocols with the runtime,
 * so they can be found by name.
 */
#include "platform/danmaku/register_danmaku_classes.h"

#include "platform/danmaku/comment_cell.h"
#include "platform/danmaku/comment_item.h"
#include "platform/danmaku/comment_overlay_configuration.h"
#include "platform/danmaku/comment_overlay_protocols.h"
#include "platform/danmaku/comment_overlay_view.h"
#include "platform/objc/registry.h"
#include "platform/uikit/register_uikit_classes.h"

namespace danmaku {

void registerDanmakuClasses()
{
    // The UIKit classes go first; CommentOverlayView is a UIView subclass.
    uikit::registerUIKitClasses();
    objc::registerClass<CommentOverlayConfiguration>();
    objc::registerClass<CommentItem>();
    objc::registerClass<CommentCell>();
    objc::registerClass<CommentOverlayView>();
    // Calling the protocol getters is what creates and registers each protocol the first time.
    commentOverlayDataSourceProtocol();
    commentOverlayDelegateProtocol();
}

}
