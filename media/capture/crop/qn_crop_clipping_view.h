#pragma once

// The clipping view of the crop step: while the manager is in crop mode a turn goes to the
// delegate's "qn_rotate:angle:" when it offers it, at once and without animation, so the
// picture itself turns and the frame keeps its fixed ratio. Otherwise the editor's turn.

#include "platform/photoeditor/pe_clipping_view.h"

namespace media {

class QNCropClippingView : public photoeditor::PEClippingView {
    OBJC_CLASS(QNCropClippingView, PEClippingView)
public:
    static void defineMethods(objc::ClassBuilder<QNCropClippingView>&) { }

    QNCropClippingView() = default;

    void rotateClockwise(bool clockwise) override;
};

}
