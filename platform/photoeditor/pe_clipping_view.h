#pragma once

// The view that holds the picture being framed, and its quarter turns. A turn is refused while
// the user drags or the view decelerates or turns already; it moves the angle by -90 (a
// clockwise request) or +90 degrees, back to 0 at a full turn, and runs the spring turn of
// 0.25 s: the delegate's zoom-begin block gets the frame, and at the end the rotating flag
// clears and the delegate hears that zooming ended. The delegate is held weakly. Main thread.

#include "platform/uikit/ui_view.h"

#include <functional>

namespace photoeditor {

class PEClippingView;

class PEClippingViewDelegate {
public:
    virtual ~PEClippingViewDelegate() = default;
    // The block that follows the turn's frame; null for none.
    virtual std::function<void(CGRect)> clippingViewWillBeginZooming(PEClippingView&) { return nullptr; }
    virtual void clippingViewDidEndZooming(PEClippingView&) { }
};

class PEClippingView : public uikit::UIView {
    OBJC_CLASS(PEClippingView, UIView)
public:
    static void defineMethods(objc::ClassBuilder<PEClippingView>&);
    static constexpr double kRotationDuration = 0.25;

    PEClippingView() = default;

    // "rotateClockwise:". A hook: the crop step turns the picture itself.
    virtual void rotateClockwise(bool clockwise);
    int angle() const { return m_angle; }
    void reset();

    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }
    bool isRotating() const { return m_rotating; }
    // Set by the gestures (and by tests).
    void setDragging(bool dragging) { m_dragging = dragging; }
    void setDecelerating(bool decelerating) { m_decelerating = decelerating; }

    Ref<NSObject> clippingDelegate() const { return m_delegate.lock(); }
    void setClippingDelegate(Ref<NSObject> delegate) { m_delegate = delegate; }

protected:
    // False when the turn is refused; else the angle has moved and the view is rotating.
    bool beginRotation(bool clockwise);
    void endRotation() { m_rotating = false; }
    PEClippingViewDelegate* delegateInterface() const;

private:
    int m_angle { 0 };
    bool m_dragging { false };
    bool m_decelerating { false };
    bool m_rotating { false };
    Weak<NSObject> m_delegate;
};

}
