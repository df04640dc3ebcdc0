#pragma once

// The cell of a comment sent through the comment manager. A reused cell loses its border
// width, so only the manager's setup decides whether it shows a border.

#include "platform/danmaku/comment_cell.h"

class DemoDanmakuCell : public danmaku::CommentCell {
    OBJC_CLASS(DemoDanmakuCell, danmaku::CommentCell)
public:
    DemoDanmakuCell() = default;

    void prepareForReuse() override;
};
