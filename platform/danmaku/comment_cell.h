#pragma once

// The view that shows one comment: a text label filling it, a z-index that orders it among
// the overlay's cells (higher in front) and the border the view draws (UIView's border width
// and colour). Cells are made by the overlay from a registered class and reused; the overlay
// sends prepareForReuse before it hands a used cell out again.
//
// Threading: main thread only.

#include "platform/uikit/ui_label.h"
#include "platform/uikit/ui_view.h"

#include <string>

namespace danmaku {

class CommentCell : public uikit::UIView {
    OBJC_CLASS(CommentCell, uikit::UIView)
public:
    static void defineMethods(objc::ClassBuilder<CommentCell>&);

    CommentCell();

    Ref<uikit::UILabel> textLabel() const { return m_textLabel; }
    uikit::NSInteger zIndex() const { return m_zIndex; }
    void setZIndex(uikit::NSInteger zIndex) { m_zIndex = zIndex; }
    // The identifier the cell was made under; set by the overlay.
    std::string const& reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(std::string identifier) { m_reuseIdentifier = std::move(identifier); }

    // Empties the label and puts the z-index back to 0; the border is left as it is.
    virtual void prepareForReuse();

private:
    Ref<uikit::UILabel> m_textLabel;
    uikit::NSInteger m_zIndex { 0 };
    std::string m_reuseIdentifier;
};

}
