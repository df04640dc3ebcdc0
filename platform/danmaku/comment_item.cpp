/*
 * Registers CommentItem with the object runtime, exposing its type and time as readable and
 * writable properties by name.
 */
#include "platform/danmaku/comment_item.h"

#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(danmaku::CommentItem)

namespace danmaku {

void CommentItem::defineMethods(objc::ClassBuilder<CommentItem>& b)
{
    b.property("type", &CommentItem::type, &CommentItem::setType);
    b.property("time", &CommentItem::time, &CommentItem::setTime);
}

}
