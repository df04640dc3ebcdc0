/*
 * Provides the photo grid's collection view, which lets a drag that begins on a control scroll the
 * grid. Also provides the add cell, which builds its centred 24 by 24 icon from the picker bundle
 * on first use.
 */
#include "media/capture/picker/qnpk_collection_view.h"

#include "media/capture/picker/qnpk_image_category.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_control.h"

namespace media {

OBJC_DEFINE_CLASS(QNPKCollectionView)
OBJC_DEFINE_CLASS(QNPKAddCollectionViewCell)

using namespace uikit;

void QNPKCollectionView::defineMethods(objc::ClassBuilder<QNPKCollectionView>&) { }

bool QNPKCollectionView::touchesShouldCancelInContentView(Ref<UIView> view) const
{
    // For any UIControl, such as a select button, the scroll view may cancel the touch and scroll;
    // every other view gets the base class's answer.
    if (view && view->isKindOfClass(UIControl::staticClass()))
        return true;
    return UICollectionView::touchesShouldCancelInContentView(view);
}

void QNPKAddCollectionViewCell::defineMethods(objc::ClassBuilder<QNPKAddCollectionViewCell>&) { }

Ref<UIImageView> QNPKAddCollectionViewCell::imageView()
{
    // The cell holds its icon only weakly, so once the content view no longer keeps it, a new one
    // is built and added.
    if (auto existing = m_imageView.lock())
        return existing;
    auto view = objc::make<UIImageView>(imageNamedFromMyBundle("limit_add_icon"));
    contentView()->addSubview(view);
    m_imageView = view;
    return view;
}

void QNPKAddCollectionViewCell::layoutSubviews()
{
    UICollectionViewCell::layoutSubviews();
    CGRect const content = contentView()->bounds();
    // Centres the 24 point icon: for an 80 by 80 content view at the origin, the icon's origin is
    // (28, 28).
    imageView()->setFrame({ { content.origin.x + content.size.width / 2 - 12, content.origin.y + content.size.height / 2 - 12 }, { 24, 24 } });
}

}
