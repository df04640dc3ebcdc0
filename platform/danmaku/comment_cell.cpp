/*
 * Registers the comment cell's properties and reuse method with the runtime, builds each cell
 * around a label that resizes with it, and clears per-comment state on reuse.
 */
#include "platform/danmaku/comment_cell.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(danmaku::CommentCell)

namespace danmaku {

void CommentCell::defineMethods(objc::ClassBuilder<CommentCell>& b)
{
    b.property("textLabel", &CommentCell::textLabel);
    // Only zIndex is given a setter; textLabel and reuseIdentifier are registered with a getter
    // alone.
    b.property("zIndex", &CommentCell::zIndex, &CommentCell::setZIndex);
    b.property("reuseIdentifier", &CommentCell::reuseIdentifier);
    b.method("prepareForReuse", &CommentCell::prepareForReuse);
}

CommentCell::CommentCell()
    : m_textLabel(objc::make<uikit::UILabel>())
{
    // Flexible width and height keep the label filling the cell as the cell is resized.
    m_textLabel->setAutoresizingMask(uikit::UIViewAutoresizingFlexibleWidth | uikit::UIViewAutoresizingFlexibleHeight);
    addSubview(m_textLabel);
}

void CommentCell::prepareForReuse()
{
    // The reuse identifier and the label object are kept; only the text and the z-index are
    // cleared.
    m_textLabel->setText({});
    m_zIndex = 0;
}

}
