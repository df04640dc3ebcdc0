/*
 * Builds and wires the crop toolbar's buttons. setUpButtons removes any earlier buttons, makes
 * cancel and confirm with images, then makes up to three text buttons spaced by slot; each button
 * targets this view with a selector named in defineMethods. A click goes through tell to the
 * delegate, found by locking the weak reference and casting it to PEClipToolbarDelegate; without
 * such a delegate, clicks do nothing and setup allows rotate and ratio. setEnableReset and
 * setSelectAspectRatio store their flag, so a later setUpButtons applies it too.
 */
#include "platform/photoeditor/pe_clip_toolbar.h"

#include "platform/objc/class_builder.h"
#include "platform/photoeditor/pe_texts.h"
#include "platform/uikit/ui_color.h"
#include "platform/uikit/ui_font.h"
#include "platform/uikit/ui_image.h"
#include "platform/uikit/ui_label.h"

namespace photoeditor {

using namespace uikit;

OBJC_DEFINE_CLASS(PEClipToolbar)

void PEClipToolbar::defineMethods(objc::ClassBuilder<PEClipToolbar>& b)
{
    // These selector names are the action strings setUpButtons hands to makeButton; renaming one
    // means renaming it in both places.
    b.method("setUpButtons", &PEClipToolbar::setUpButtons);
    b.method("setEnableReset:", &PEClipToolbar::setEnableReset);
    b.method("cancelClick", &PEClipToolbar::cancelClick);
    b.method("confirmClick", &PEClipToolbar::confirmClick);
    b.method("resetClick", &PEClipToolbar::resetClick);
    b.method("rotateClick", &PEClipToolbar::rotateClick);
    b.method("aspectRatioClick", &PEClipToolbar::aspectRatioClick);
}

PEClipToolbarDelegate* PEClipToolbar::delegateInterface() const
{
    // Null when the weak delegate is gone or does not also derive from PEClipToolbarDelegate.
    return dynamic_cast<PEClipToolbarDelegate*>(m_delegate.lock().get());
}

Ref<UIButton> PEClipToolbar::makeButton(CGFloat x, char const* textKey, char const* action)
{
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame({ { x, 0 }, { kButtonSide, kButtonSide } });
    button->setAccessibilityLabel(PELocalizedText(textKey));
    button->addTarget(Ref<NSObject>(this), action, UIControlEventTouchUpInside);
    addSubview(button);
    return button;
}

// The buttons between cancel and confirm have no images of their own: they show their text.
Ref<UIButton> PEClipToolbar::makeTextButton(CGFloat x, char const* textKey, char const* action)
{
    auto button = makeButton(x, textKey, action);
    button->setTitle(PELocalizedText(textKey), UIControlStateNormal);
    button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    button->setTitleColor(UIColor::colorWithWhite(1, 0.4), UIControlStateDisabled);
    button->setTitleColor(m_okTitleColor, UIControlStateSelected);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(12));
    return button;
}

void PEClipToolbar::setUpButtons()
{
    // Removing the old buttons first lets setUpButtons run again without stacking duplicates.
    for (auto const& button : { m_cancel, m_confirm, m_reset, m_rotate, m_aspectRatio })
        if (button)
            button->removeFromSuperview();
    // Rotate and ratio may not be made again, so clearing them keeps the accessors and
    // setSelectAspectRatio off detached buttons.
    m_reset = m_rotate = m_aspectRatio = nullptr;
    // Set before the text buttons are made, since makeTextButton reads it for the selected title
    // colour.
    m_okTitleColor = UIColor::colorWithRed(26 / 255.0, 178 / 255.0, 10 / 255.0, 1);
    setBackgroundColor(UIColor::colorWithRed(34 / 255.0, 34 / 255.0, 34 / 255.0, 0.7));

    CGFloat const width = bounds().size.width;
    m_cancel = makeButton(10, "Cancel", "cancelClick");
    m_cancel->setImage(UIImage::imageNamed(kCancelImage), UIControlStateNormal);
    m_cancel->setImage(UIImage::imageNamed(kCancelHighlightedImage), UIControlStateHighlighted);
    m_cancel->setImage(UIImage::imageNamed(kCancelHighlightedImage), UIControlStateSelected);
    m_confirm = makeButton(width - 54, "Done", "confirmClick");
    m_confirm->setImage(UIImage::imageNamed(kConfirmImage), UIControlStateNormal);
    m_confirm->setImage(UIImage::imageNamed(kConfirmHighlightedImage), UIControlStateHighlighted);
    m_confirm->setImage(UIImage::imageNamed(kConfirmHighlightedImage), UIControlStateSelected);

    auto* delegate = delegateInterface();
    bool const canRotate = !delegate || delegate->clipToolbarCanRotate(*this);
    bool const canSelectRatio = !delegate || delegate->clipToolbarCanSelectAspectRatio(*this);
    // Each refused button drops one slot, as a bool counts 1, so slots is 4, 3 or 2.
    int const slots = 4 - !canRotate - !canSelectRatio;
    // The span from cancel's left edge (10) to confirm's (width - 54) is split evenly; at width
    // 375 with both allowed, the slot is 77.75, so reset, rotate and ratio start at 87.75, 165.5
    // and 243.25.
    CGFloat const slot = (width - 54 - 10) / slots;
    CGFloat x = slot + 10;
    m_reset = makeTextButton(x, "Reset", "resetClick");
    // Applies the flag kept by setEnableReset, which may have been set before this button existed.
    m_reset->setEnabled(m_enableReset);
    if (canRotate) {
        x += slot;
        m_rotate = makeTextButton(x, "Rotate", "rotateClick");
    }
    if (canSelectRatio) {
        x += slot;
        m_aspectRatio = makeTextButton(x, "Aspect ratio", "aspectRatioClick");
        // Restores the selection kept by setSelectAspectRatio across rebuilds.
        m_aspectRatio->setSelected(m_selectAspectRatio);
    }
}

void PEClipToolbar::setEnableReset(bool enable)
{
    m_enableReset = enable;
    // Before setUpButtons there is no button, and only the flag is kept.
    if (m_reset)
        m_reset->setEnabled(enable);
}

void PEClipToolbar::setSelectAspectRatio(bool select)
{
    m_selectAspectRatio = select;
    if (m_aspectRatio)
        m_aspectRatio->setSelected(select);
}

void PEClipToolbar::tell(void (PEClipToolbarDelegate::*call)(PEClipToolbar&))
{
    // With no suitable delegate the click is dropped.
    if (auto* delegate = delegateInterface())
        (delegate->*call)(*this);
}

void PEClipToolbar::cancelClick() { tell(&PEClipToolbarDelegate::clipToolbarDidCancel); }
void PEClipToolbar::confirmClick() { tell(&PEClipToolbarDelegate::clipToolbarDidFinish); }
void PEClipToolbar::resetClick() { tell(&PEClipToolbarDelegate::clipToolbarDidReset); }
void PEClipToolbar::rotateClick() { tell(&PEClipToolbarDelegate::clipToolbarDidRotate); }
void PEClipToolbar::aspectRatioClick() { tell(&PEClipToolbarDelegate::clipToolbarDidSelectAspectRatio); }

}
