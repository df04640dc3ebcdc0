/*
 * Clears the border width whenever a cell is reused, so a cell that once showed an own comment
 * loses its border.
 */
#include "media/playback/danmaku/demo_danmaku_cell.h"

#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(DemoDanmakuCell)

void DemoDanmakuCell::prepareForReuse()
{
    CommentCell::prepareForReuse();
    layer()->setBorderWidth(0);
}
