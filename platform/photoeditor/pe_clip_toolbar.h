#pragma once

// The toolbar under a picture being framed: cancel at the left, confirm at the right, and
// between them reset, rotate and aspect ratio, one slot apart, the last two only where the
// delegate allows them. Each button carries its text as its accessibility label. The
// delegate is held weakly and asked when the buttons are set up. Main thread.

#include "platform/uikit/ui_button.h"
#include "platform/uikit/ui_color.h"
#include "platform/uikit/ui_view.h"

namespace photoeditor {

class PEClipToolbar;

class PEClipToolbarDelegate {
public:
    virtual ~PEClipToolbarDelegate() = default;
    virtual bool clipToolbarCanRotate(PEClipToolbar&) { return true; }
    virtual bool clipToolbarCanSelectAspectRatio(PEClipToolbar&) { return true; }
    virtual void clipToolbarDidCancel(PEClipToolbar&) { }
    virtual void clipToolbarDidFinish(PEClipToolbar&) { }
    virtual void clipToolbarDidReset(PEClipToolbar&) { }
    virtual void clipToolbarDidRotate(PEClipToolbar&) { }
    virtual void clipToolbarDidSelectAspectRatio(PEClipToolbar&) { }
};

class PEClipToolbar : public uikit::UIView {
    OBJC_CLASS(PEClipToolbar, UIView)
public:
    static void defineMethods(objc::ClassBuilder<PEClipToolbar>&);
    static constexpr CGFloat kButtonSide = 44;
    // The button images, drawn at build time into the editor's bundle.
    static constexpr char kCancelImage[] = "EditImageCancelBtn.png";
    static constexpr char kCancelHighlightedImage[] = "EditImageCancelBtn_HL.png";
    static constexpr char kConfirmImage[] = "EditImageConfirmBtn.png";
    static constexpr char kConfirmHighlightedImage[] = "EditImageConfirmBtn_HL.png";
    static constexpr char const* kButtonImages[] = { kCancelImage, kCancelHighlightedImage, kConfirmImage, kConfirmHighlightedImage };

    PEClipToolbar() = default;

    Ref<NSObject> toolbarDelegate() const { return m_delegate.lock(); }
    void setToolbarDelegate(Ref<NSObject> delegate) { m_delegate = delegate; }

    // Lays the buttons out for the frame's width and the delegate's answers. A hook.
    virtual void setUpButtons();

    Ref<uikit::UIColor> oKButtonTitleColorNormal() const { return m_okTitleColor; }
    bool enableReset() const { return m_enableReset; }
    // A hook: the crop step keeps reset enabled whatever it is given.
    virtual void setEnableReset(bool enable);
    bool selectAspectRatio() const { return m_selectAspectRatio; }
    void setSelectAspectRatio(bool select);

    Ref<uikit::UIButton> cancelButton() const { return m_cancel; }
    Ref<uikit::UIButton> confirmButton() const { return m_confirm; }
    Ref<uikit::UIButton> resetButton() const { return m_reset; }
    Ref<uikit::UIButton> rotateButton() const { return m_rotate; }
    Ref<uikit::UIButton> aspectRatioButton() const { return m_aspectRatio; }

protected:
    PEClipToolbarDelegate* delegateInterface() const;

private:
    Ref<uikit::UIButton> makeButton(CGFloat x, char const* textKey, char const* action);
    Ref<uikit::UIButton> makeTextButton(CGFloat x, char const* textKey, char const* action);
    void tell(void (PEClipToolbarDelegate::*call)(PEClipToolbar&));
    void cancelClick();
    void confirmClick();
    void resetClick();
    void rotateClick();
    void aspectRatioClick();

    Weak<NSObject> m_delegate;
    Ref<uikit::UIColor> m_okTitleColor;
    bool m_enableReset { false };
    bool m_selectAspectRatio { false };
    Ref<uikit::UIButton> m_cancel;
    Ref<uikit::UIButton> m_confirm;
    Ref<uikit::UIButton> m_reset;
    Ref<uikit::UIButton> m_rotate;
    Ref<uikit::UIButton> m_aspectRatio;
};

}
