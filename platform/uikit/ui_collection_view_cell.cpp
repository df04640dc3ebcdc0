/*
 * Registers the cell's selectors and keeps its content view the size of the cell. The constructor
 * makes and adds the content view, so it is there before a subclass adds to it, and each layout
 * pass stretches it over the bounds.
 */
#include "platform/uikit/ui_collection_view_cell.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"

namespace uikit {

OBJC_DEFINE_CLASS(UICollectionViewCell)

void UICollectionViewCell::defineMethods(objc::ClassBuilder<UICollectionViewCell>& b)
{
    b.method("reuseIdentifier", &UICollectionViewCell::reuseIdentifier);
    b.method("contentView", &UICollectionViewCell::contentView);
    b.property("selected", &UICollectionViewCell::isSelected, &UICollectionViewCell::setSelected);
    b.method("prepareForReuse", &UICollectionViewCell::prepareForReuse);
}

UICollectionViewCell::UICollectionViewCell()
    : m_contentView(objc::make<UIView>())
{
    addSubview(m_contentView);
}

void UICollectionViewCell::layoutSubviews() { m_contentView->setFrame(bounds()); }

}
