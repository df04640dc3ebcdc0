#pragma once

// The editing view of the crop step: it knows its controller (weakly), shows the pixel-size
// label only when the manager's option keeps the framed size (resize off), keeps that label's
// size on the frame's fixed ratio, and turns the picture itself for "qn_rotate:angle:".

#include "platform/photoeditor/pe_editing_view.h"
#include "platform/uikit/ui_view_controller.h"

namespace media {

class QNCropEditingView : public photoeditor::PEEditingView {
    OBJC_CLASS(QNCropEditingView, PEEditingView)
public:
    static void defineMethods(objc::ClassBuilder<QNCropEditingView>&);

    QNCropEditingView() = default;

    Ref<uikit::UIViewController> controller() const { return m_controller.lock(); }
    void setController(Ref<uikit::UIViewController> controller) { m_controller = controller; }

    void setUp() override;
    std::string pixelSizeText() const override;
    // Turns the current picture by a quarter-turn angle in degrees (any other: none) and has
    // the controller show it again.
    void qn_rotateAngle(Ref<NSObject> clippingView, long angle);

protected:
    Ref<photoeditor::PEClippingView> makeClippingView() const override;

private:
    Weak<uikit::UIViewController> m_controller;
};

}
