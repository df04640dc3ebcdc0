/*
 * Builds the photo editing screen in viewDidLoad and routes the clip toolbar's delegate calls to
 * the editing view. The image, operation types and navigation height must be set before the view
 * loads, since loadEditor reads them once. It makes the editing view, the top bar, the edit
 * toolbar and a hidden clip toolbar, then applies the default operation. Finishing renders the
 * editing view's edit data and hands the delegate a record; cancelling only notifies. The delegate
 * is held weakly and reached through a dynamic_cast.
 */
#include "platform/photoeditor/pe_photo_edit_controller.h"

#include "platform/foundation/ns_dictionary.h"
#include "platform/objc/class_builder.h"
#include "platform/photoeditor/pe_texts.h"
#include "platform/uikit/ns_string_drawing.h"
#include "platform/uikit/ui_color.h"
#include "platform/uikit/ui_font.h"

namespace photoeditor {

using namespace uikit;

OBJC_DEFINE_CLASS(PEPhotoEditController)

void PEPhotoEditController::defineMethods(objc::ClassBuilder<PEPhotoEditController>& b)
{
    b.property("editImage", &PEPhotoEditController::editImage, &PEPhotoEditController::setEditImage);
    b.property("operationType", &PEPhotoEditController::operationType, &PEPhotoEditController::setOperationType);
    b.property("defaultOperationType", &PEPhotoEditController::defaultOperationType, &PEPhotoEditController::setDefaultOperationType);
    b.property("navigationHeight", &PEPhotoEditController::navigationHeight, &PEPhotoEditController::setNavigationHeight);
    b.property("delegate", &PEPhotoEditController::editDelegate, &PEPhotoEditController::setEditDelegate);
    b.method("cancelButtonClick", &PEPhotoEditController::cancelButtonClick);
    b.method("finishButtonClick", &PEPhotoEditController::finishButtonClick);
}

PEPhotoEditControllerDelegate* PEPhotoEditController::delegateInterface() const
{
    // A delegate that is gone or does not implement the interface gives null, and callers then
    // skip the notification.
    return dynamic_cast<PEPhotoEditControllerDelegate*>(m_delegate.lock().get());
}

bool PEPhotoEditController::isCropOnly() const
{
    // The operation set must be exactly crop. For example, Crop|Draw (33) is not crop-only, while
    // Crop with a default of 0 or Crop is.
    return m_operationType == PEPhotoEditOperationCrop
        && (m_defaultOperationType == 0 || m_defaultOperationType == PEPhotoEditOperationCrop);
}

void PEPhotoEditController::viewDidLoad()
{
    loadEditor();
}

Ref<PEEditingView> PEPhotoEditController::makeEditingView()
{
    return objc::make<PEEditingView>();
}

Ref<PEClipToolbar> PEPhotoEditController::makeClipToolbar()
{
    return objc::make<PEClipToolbar>();
}

void PEPhotoEditController::loadEditor()
{
    auto root = view();
    root->setBackgroundColor(UIColor::blackColor());
    CGRect const bounds = root->bounds();
    m_editingView = makeEditingView();
    m_editingView->setFrame(bounds);
    // setUp builds the view's subviews, and only after that is the picture given.
    m_editingView->setUp();
    m_editingView->setImage(m_editImage);
    root->addSubview(m_editingView);
    // The top bar is added after the editing view, so it sits above it.
    configTopBar();

    m_editToolbar = objc::make<UIView>();
    // Both toolbars take the same bottom strip of 44 points; on a 667-point-tall view it starts at
    // y = 623. showClipMenu hides the edit toolbar whenever the clip menu is shown.
    m_editToolbar->setFrame({ { 0, bounds.size.height - kClipToolbarHeight }, { bounds.size.width, kClipToolbarHeight } });
    m_editToolbar->setBackgroundColor(UIColor::colorWithRed(34 / 255.0, 34 / 255.0, 34 / 255.0, 0.7));
    root->addSubview(m_editToolbar);

    m_clipToolbar = makeClipToolbar();
    m_clipToolbar->setFrame({ { 0, bounds.size.height - kClipToolbarHeight }, { bounds.size.width, kClipToolbarHeight } });
    m_clipToolbar->setToolbarDelegate(Ref<NSObject>(this));
    configClipToolbar();
    // The clip toolbar starts hidden. setUpDefaultOperation runs last because it may show it and
    // start clipping, which needs both toolbars and the editing view to exist.
    m_clipToolbar->setHidden(true);
    root->addSubview(m_clipToolbar);
    setUpDefaultOperation();
}

void PEPhotoEditController::configTopBar()
{
    m_topBar = objc::make<UIView>();
    CGFloat const width = view()->bounds().size.width;
    CGFloat const height = m_navigationHeight;
    m_topBar->setFrame({ {}, { width, height } });
    m_topBar->setBackgroundColor(UIColor::colorWithRed(34 / 255.0, 34 / 255.0, 34 / 255.0, 0.9));

    std::string const cancelText = PELocalizedText("Cancel");
    auto font = UIFont::systemFontOfSize(16);
    auto attributes = foundation::NSDictionary::create({ { NSFontAttributeName, font } });
    // The Cancel button is as wide as its localized title plus 30 points, so longer translations
    // are not clipped.
    CGFloat const titleWidth = boundingSizeOfString(cancelText, {}, attributes.get()).width;
    m_topCancel = UIButton::buttonWithType(UIButtonTypeCustom);
    // With the default height of 64, both buttons start at y = 15.
    m_topCancel->setFrame({ { 20, height / 2 - 17 }, { titleWidth + 30, 40 } });
    m_topCancel->setBackgroundColor(UIColor::clearColor());
    m_topCancel->setTitle(cancelText, UIControlStateNormal);
    m_topCancel->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    m_topCancel->titleLabel()->setFont(font);
    m_topCancel->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
    m_topCancel->setAccessibilityLabel(cancelText);
    m_topCancel->addTarget(Ref<NSObject>(this), "cancelButtonClick", UIControlEventTouchUpInside);
    m_topBar->addSubview(m_topCancel);

    m_topOK = UIButton::buttonWithType(UIButtonTypeCustom);
    // The OK button keeps a 12-point right margin; on a 375-point-wide bar it starts at x = 303.
    m_topOK->setFrame({ { width - 60 - 12, height / 2 - 17 }, { 60, 34 } });
    m_topOK->setTitle(PELocalizedText("OK"), UIControlStateNormal);
    m_topOK->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    m_topOK->titleLabel()->setFont(UIFont::boldSystemFontOfSize(16));
    m_topOK->layer()->setCornerRadius(5);
    m_topOK->setBackgroundColor(UIColor::colorWithRed(3 / 255.0, 184 / 255.0, 89 / 255.0, 1));
    m_topOK->setAccessibilityLabel(PELocalizedText("OK"));
    m_topOK->addTarget(Ref<NSObject>(this), "finishButtonClick", UIControlEventTouchUpInside);
    m_topBar->addSubview(m_topOK);
    view()->addSubview(m_topBar);
}

void PEPhotoEditController::configClipToolbar()
{
    m_clipToolbar->setUpButtons();
}

void PEPhotoEditController::showClipMenu(bool shown)
{
    m_clipMenuShown = shown;
    if (m_clipToolbar)
        m_clipToolbar->setHidden(!shown);
    // Hiding the clip menu does not bring the edit toolbar back.
    if (m_editToolbar && !m_editToolbar->isHidden() && shown)
        m_editToolbar->setHidden(true);
}

void PEPhotoEditController::setUpDefaultOperation()
{
    // The clip menu opens only for a crop-only screen or when crop is the default operation.
    if (!isCropOnly() && m_defaultOperationType != PEPhotoEditOperationCrop)
        return;
    if (m_editToolbar)
        m_editToolbar->setHidden(true);
    showClipMenu(true);
    // This is not animated, because it happens while the screen loads.
    m_editingView->setClipping(true, false);
}

void PEPhotoEditController::reloadEditImage(Ref<UIImage> image)
{
    m_editingView->setImage(std::move(image));
    // The clipping view is reset so that no turn or frame from the previous picture carries over.
    m_editingView->clippingView()->reset();
    m_editingView->setClipping(true, true);
}

void PEPhotoEditController::cancel()
{
    if (auto* delegate = delegateInterface())
        delegate->photoEditControllerDidCancel(*this);
}

void PEPhotoEditController::finish()
{
    // With no editing view or no picture, data and rendered stay null. A render past the pixel cap
    // is also null. In every case a record is still built and the delegate is still told.
    auto data = m_editingView ? m_editingView->editData() : nullptr;
    auto rendered = data ? PEEditingView::render(m_editingView->image(), *data) : nullptr;
    auto record = PEEditRecord::recordWithEditImage(m_editImage, rendered, m_durations, data);
    if (auto* delegate = delegateInterface())
        delegate->photoEditControllerDidFinish(*this, record);
}

void PEPhotoEditController::cancelButtonClick()
{
    cancel();
}

void PEPhotoEditController::finishButtonClick()
{
    finish();
}

bool PEPhotoEditController::clipToolbarCanSelectAspectRatio(PEClipToolbar&)
{
    return m_cropAspectRatioEnabled;
}

void PEPhotoEditController::clipToolbarDidCancel(PEClipToolbar&)
{
    // On a crop-only screen before any operation was picked, cancelling the crop cancels the whole
    // editor.
    if (!m_initialOperationSelected && isCropOnly()) {
        cancel();
        return;
    }
    m_editingView->cancelClipping(true);
    showClipMenu(false);
    // The aspect-ratio button stays selected only for a non-free ratio (index 0 is free).
    // setUpDefaultOperation may then reopen clipping.
    m_clipToolbar->setSelectAspectRatio(m_editingView->aspectRatioIndex() != 0);
    setUpDefaultOperation();
}

void PEPhotoEditController::clipToolbarDidFinish(PEClipToolbar&)
{
    if (m_initialOperationSelected || !isCropOnly()) {
        m_editingView->setClipping(false, true);
        showClipMenu(false);
        setUpDefaultOperation();
        return;
    }
    // In the crop-only first pass, clipping ends without animation and the whole edit finishes at
    // once.
    m_editingView->setClipping(false, false);
    finish();
}

void PEPhotoEditController::clipToolbarDidReset(PEClipToolbar& toolbar)
{
    m_editingView->reset();
    // After a reset, the reset button stays enabled only if the view still reports something to
    // reset.
    toolbar.setEnableReset(m_editingView->canReset());
    toolbar.setSelectAspectRatio(false);
}

void PEPhotoEditController::clipToolbarDidRotate(PEClipToolbar& toolbar)
{
    m_editingView->clippingView()->rotateClockwise(true);
    // A turn always leaves something to reset.
    toolbar.setEnableReset(true);
}

}
