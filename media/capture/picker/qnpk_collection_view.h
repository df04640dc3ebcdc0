#pragma once

// The photo grid's collection view and its add cell.
//
// QNPKCollectionView lets a drag that starts on a control (a cell's select button) scroll the
// grid. QNPKAddCollectionViewCell is the last item of a grid under limited photo access: a
// "+" (24 x 24, centred) that opens the sheet choosing which photos the app may see.

#include "platform/objc/weak.h"
#include "platform/uikit/ui_collection_view.h"
#include "platform/uikit/ui_image_view.h"

namespace media {

constexpr char kAddCellIdentifier[] = "QNPKAddTableViewCell";

class QNPKCollectionView : public uikit::UICollectionView {
    OBJC_CLASS(QNPKCollectionView, uikit::UICollectionView)
public:
    static void defineMethods(objc::ClassBuilder<QNPKCollectionView>&);
    QNPKCollectionView() = default;

    bool touchesShouldCancelInContentView(Ref<uikit::UIView> view) const override;
};

class QNPKAddCollectionViewCell : public uikit::UICollectionViewCell {
    OBJC_CLASS(QNPKAddCollectionViewCell, uikit::UICollectionViewCell)
public:
    static void defineMethods(objc::ClassBuilder<QNPKAddCollectionViewCell>&);
    QNPKAddCollectionViewCell() = default;

    Ref<uikit::UIImageView> imageView();
    void layoutSubviews() override;

private:
    Weak<uikit::UIImageView> m_imageView;
};

}
