/*
 * Sends turns to the crop editing view in crop mode.
 */
#include "media/capture/crop/qn_crop_clipping_view.h"

#include "media/capture/crop/crop_mode.h"
#include "media/capture/crop/qn_crop_editing_view.h"
#include "platform/objc/class_builder.h"

namespace media {

OBJC_DEFINE_CLASS(QNCropClippingView)

void QNCropClippingView::rotateClockwise(bool clockwise)
{
    auto delegate = clippingDelegate();
    auto* editingView = dynamic_cast<QNCropEditingView*>(delegate.get());
    // The editor's own turn is used when the manager is not in crop mode, the delegate is not a
    // QNCropEditingView, or the delegate lacks the selector.
    if (!managerIsInCropMode() || !editingView || !delegate->respondsToSelector("qn_rotate:angle:")) {
        PEClippingView::rotateClockwise(clockwise);
        return;
    }
    // When beginRotation refuses the turn, nothing happens.
    if (!beginRotation(clockwise))
        return;
    // The angle is read between beginRotation and endRotation and then handed to the editing view,
    // which turns the picture itself.
    int const angle = this->angle();
    endRotation();
    editingView->qn_rotateAngle(Ref<QNCropClippingView>(this), angle);
}

}
