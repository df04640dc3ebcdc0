#pragma once

// The small ring a picker cell or preview page shows while a selected item's full image comes
// down from the cloud library: a white arc, 5 points wide with round caps and a soft black
// shadow, from 12 o'clock clockwise over the share done, on a clear background. The ring is
// rebuilt when the view draws (setProgress: asks for that).
//
// Threading: main thread only.

#include "platform/uikit/ca_shape_layer.h"
#include "platform/uikit/ui_view.h"

namespace media {

class QNPKProgressView : public uikit::UIView {
    OBJC_CLASS(QNPKProgressView, uikit::UIView)
public:
    static void defineMethods(objc::ClassBuilder<QNPKProgressView>&);
    QNPKProgressView();

    double progress() const { return m_progress; }
    void setProgress(double progress);
    Ref<uikit::CAShapeLayer> progressLayer() const { return m_progressLayer; }

    void drawRect(CGRect rect) override;

private:
    double m_progress { 0 };
    Ref<uikit::CAShapeLayer> m_progressLayer;
};

}
