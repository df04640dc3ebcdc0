/*
 * Runs the quarter turns. rotateClockwise lets beginRotation accept the turn and move the angle,
 * then animates the rotation transform to the new angle. The animation blocks hold the view
 * weakly, so they do nothing if it is gone. reset returns to 0 degrees with no animation.
 */
#include "platform/photoeditor/pe_clipping_view.h"

#include "platform/objc/class_builder.h"
#include "platform/uikit/cg_geometry.h"

#include <numbers>

namespace photoeditor {

using namespace uikit;

OBJC_DEFINE_CLASS(PEClippingView)

void PEClippingView::defineMethods(objc::ClassBuilder<PEClippingView>& b)
{
    b.method("rotateClockwise:", &PEClippingView::rotateClockwise);
    b.property("angle", &PEClippingView::angle);
    b.property("isRotating", &PEClippingView::isRotating);
}

PEClippingViewDelegate* PEClippingView::delegateInterface() const
{
    return dynamic_cast<PEClippingViewDelegate*>(m_delegate.lock().get());
}

bool PEClippingView::beginRotation(bool clockwise)
{
    if (m_dragging || m_decelerating || m_rotating)
        return false;
    // Clockwise subtracts: from 0, one clockwise turn gives -90, and four reach -360, which wraps
    // to 0, so the angle stays within -270..270.
    m_angle += clockwise ? -90 : 90;
    if (m_angle == 360 || m_angle == -360)
        m_angle = 0;
    m_rotating = true;
    return true;
}

void PEClippingView::rotateClockwise(bool clockwise)
{
    if (!beginRotation(clockwise))
        return;
    Weak<PEClippingView> weakSelf(this);
    // The angle is absolute, not a step: -90 degrees gives -pi/2, the whole turn from the
    // identity.
    double const radians = m_angle * std::numbers::pi / 180;
    // Spring damping 1 is critically damped: no overshoot, so a plain curve of the same length.
    UIView::animateWithDurationDelayOptions(kRotationDuration, 0, UIViewAnimationOptionBeginFromCurrentState,
        [weakSelf, radians] {
            auto self = weakSelf.lock();
            if (!self)
                return;
            self->setTransform(CGAffineTransformMakeRotation(radians));
            if (auto* delegate = self->delegateInterface())
                if (auto block = delegate->clippingViewWillBeginZooming(*self))
                    block(self->frame());
        },
        [weakSelf](bool) {
            auto self = weakSelf.lock();
            if (!self)
                return;
            // Clearing the flag first lets the delegate start another turn from its callback.
            self->endRotation();
            if (auto* delegate = self->delegateInterface())
                delegate->clippingViewDidEndZooming(*self);
        });
}

void PEClippingView::reset()
{
    m_angle = 0;
    setTransform(CGAffineTransformIdentity);
}

}
