/*
 * Reports a pan's translation, kept in the coordinates of the recognizer's own view, and converts
 * it to and from other views. Each step arrives through move: a Began step clears the offset and
 * asks the delegate, and a refused gesture ignores steps until the next Began. translationInView
 * reports the raw translation plus an offset, and setTranslation picks the offset that makes the
 * reported total equal the wanted value.
 */
#include "platform/uikit/ui_pan_gesture_recognizer.h"

#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_view.h"

namespace uikit {

namespace {

// A vector from the watched view's coordinates to another view's.
CGPoint convertVector(CGPoint vector, UIView* from, Ref<UIView> const& to)
{
    // With no view, or the same view on both sides, the vector needs no conversion.
    if (!from || from == to.get())
        return vector;
    CGPoint const origin = from->convertPointToView({ 0, 0 }, to);
    // Both ends are converted and subtracted, so the offset between the views cancels and only
    // their difference in scale or turn remains.
    CGPoint const end = from->convertPointToView(vector, to);
    return { end.x - origin.x, end.y - origin.y };
}

}

OBJC_DEFINE_CLASS(UIPanGestureRecognizer)

void UIPanGestureRecognizer::defineMethods(objc::ClassBuilder<UIPanGestureRecognizer>& b)
{
    b.method("translationInView:", &UIPanGestureRecognizer::translationInView);
    b.method("setTranslation:inView:", &UIPanGestureRecognizer::setTranslation);
}

CGPoint UIPanGestureRecognizer::translationInView(Ref<UIView> view) const
{
    CGPoint const total { m_translation.x + m_translationOffset.x, m_translation.y + m_translationOffset.y };
    return convertVector(total, this->view().get(), view);
}

void UIPanGestureRecognizer::setTranslation(CGPoint translation, Ref<UIView> view)
{
    auto own = this->view();
    CGPoint wanted = translation;
    if (own && view && own != view)
        wanted = convertVector(translation, view.get(), own);
    // Example: raw translation (30, 0), setTranslation to (0, 0) gives an offset of (-30, 0); a
    // later raw (45, 0) is then reported as (15, 0).
    m_translationOffset = { wanted.x - m_translation.x, wanted.y - m_translation.y };
}

void UIPanGestureRecognizer::move(NSInteger state, CGPoint location, CGPoint translation)
{
    if (state == UIGestureRecognizerStateBegan) {
        m_translationOffset = {};
        // Decided once per gesture, at its start.
        m_refused = !delegateLetsTouchIn(location);
    }
    if (m_refused)
        return;
    // The translation is stored raw; the offset set by setTranslation is added only when it is
    // read.
    m_translation = translation;
    setLocation(location);
    setState(state);
}

}
