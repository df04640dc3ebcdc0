/*
 * The crop step's editor controller. When its own option has a crop size, loadEditor fixes the
 * frame to that ratio, hides the edit and top bars and opens clipping directly. Finish renders the
 * edit on a global queue and reports through the manager's success or fail callback. Cancel goes
 * to the manager's cancel callback, and reset restores the manager's original picture. Without
 * crop mode every hook defers to the base editor. It makes the crop editing view and toolbar and
 * gives the view a back reference, so turns can reload the picture.
 */
#include "media/capture/crop/qn_crop_mode_edit_controller.h"

#include "media/capture/common/qnpk_image_manager.h"
#include "media/capture/crop/crop_mode.h"
#include "media/capture/crop/qn_crop_clip_toolbar.h"
#include "media/capture/crop/qn_crop_editing_view.h"
#include "media/capture/crop/qn_scale_size_model.h"
#include "platform/dispatch/queue.h"
#include "platform/objc/class_builder.h"
#include "platform/photoeditor/pe_edit_record.h"
#include "platform/uikit/ui_device.h"
#include "platform/uikit/ui_navigation_controller.h"

namespace media {

using photoeditor::PEClipToolbar;

OBJC_DEFINE_CLASS(QNCropModeEditController)

void QNCropModeEditController::defineMethods(objc::ClassBuilder<QNCropModeEditController>& b)
{
    b.property("option", &QNCropModeEditController::option, &QNCropModeEditController::setOption);
}

bool QNCropModeEditController::isCropMode() const
{
    return isCropModeOption(m_option.get());
}

bool QNCropModeEditController::stopsLoadingForPageSheet() const
{
    // A device that does not answer the idiom query counts as a phone.
    bool const phone = !uikit::UIDevice::answersUserInterfaceIdiom()
        || uikit::UIDevice::currentDevice()->userInterfaceIdiom() == uikit::UIUserInterfaceIdiomPhone;
    auto navigation = navigationController();
    bool const presented = presentingViewController() || (navigation && navigation->presentingViewController());
    // Only a presented, page-sheet navigation on a phone stops loading; loadEditor then returns
    // before the base loads.
    return phone && presented && navigation && navigation->modalPresentationStyle() == uikit::UIModalPresentationPageSheet;
}

Ref<photoeditor::PEEditingView> QNCropModeEditController::makeEditingView()
{
    auto view = objc::make<QNCropEditingView>();
    // The back reference lets qn_rotateAngle call reloadEditImage.
    view->setController(Ref<uikit::UIViewController>(this));
    return view;
}

Ref<PEClipToolbar> QNCropModeEditController::makeClipToolbar()
{
    return objc::make<QNCropClipToolbar>();
}

void QNCropModeEditController::loadEditor()
{
    if (stopsLoadingForPageSheet())
        return;
    PEPhotoEditController::loadEditor();
    // This is set once the base editor has loaded, before any crop setup, and also when the option
    // is not in crop mode.
    m_editorLoaded = true;
    if (!isCropMode())
        return;
    auto model = objc::make<QNScaleSizeModel>();
    // Both ratio sides come from the option's crop width and height.
    model->setQn_aspectWidth(QNScaleSizeModel::aspectWidthHeight(m_option->cropWidth(), m_option->cropHeight()));
    model->setQn_aspectHeight(QNScaleSizeModel::aspectHeightWidth(m_option->cropWidth(), m_option->cropHeight()));
    model->setQn_aspectDelimiter(":");
    model->setQn_autoAspectRatio(false);
    // Exactly one model, which is what pixelSizeText requires before it applies the ratio.
    editingView()->setExtraAspectRatioList({ model });
    clipToolbar()->setSelectAspectRatio(true);
    editingView()->setAspectRatioIndex(1);
    // With the ratio fixed, the frame keeps the model's ratio while the user drags.
    editingView()->setFixedAspectRatio(true);
    // The edit toolbar is hidden and clipping opens at once, so the crop step shows only the clip
    // tools.
    editToolbar()->setHidden(true);
    showClipMenu(true);
    editingView()->setClipping(true, true);
}

void QNCropModeEditController::configTopBar()
{
    PEPhotoEditController::configTopBar();
    // The base bar is configured first and then hidden in crop mode.
    if (isCropMode())
        topBar()->setHidden(true);
}

void QNCropModeEditController::viewWillAppear(bool animated)
{
    PEPhotoEditController::viewWillAppear(animated);
    // The navigation bar is hidden while this screen shows and restored when it leaves, both
    // without animation.
    if (auto navigation = navigationController())
        navigation->setNavigationBarHiddenAnimated(true, false);
}

void QNCropModeEditController::viewWillDisappear(bool animated)
{
    PEPhotoEditController::viewWillDisappear(animated);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHiddenAnimated(false, false);
}

bool QNCropModeEditController::clipToolbarCanSelectAspectRatio(PEClipToolbar& toolbar)
{
    // In crop mode the user cannot choose another ratio.
    return !isCropMode() && PEPhotoEditController::clipToolbarCanSelectAspectRatio(toolbar);
}

void QNCropModeEditController::clipToolbarDidCancel(PEClipToolbar& toolbar)
{
    if (!isCropMode()) {
        PEPhotoEditController::clipToolbarDidCancel(toolbar);
        return;
    }
    // In crop mode the base cancel is not run; the manager's cancel callback gets this controller,
    // if one is set.
    if (auto handler = QNPKImageManager::manager()->cropCancelCallback())
        handler(Ref<NSObject>(this));
}

void QNCropModeEditController::clipToolbarDidFinish(PEClipToolbar& toolbar)
{
    if (isCropMode())
        finishCrop();
    else
        PEPhotoEditController::clipToolbarDidFinish(toolbar);
}

void QNCropModeEditController::finishCrop()
{
    auto manager = QNPKImageManager::manager();
    auto data = editingView()->editData();
    // Without edit data the fail callback gets cropError, and nothing is rendered.
    if (!data) {
        if (auto fail = manager->takeCropFailCallback())
            fail(cropError());
        return;
    }
    // Everything the queue reads is immutable or its own copy: the pictures and the data.
    auto picture = editingView()->image();
    auto editImage = this->editImage();
    auto durations = this->durations();
    // Rendering runs on a global queue, so the success and fail callbacks are also called on that
    // queue.
    dispatch::globalQueue().async([manager, picture, editImage, durations, data = std::shared_ptr<photoeditor::PEEditData const>(data)] {
        auto rendered = photoeditor::PEEditingView::render(picture, *data);
        auto record = photoeditor::PEEditRecord::recordWithEditImage(editImage, rendered, durations, data);
        // A record without a preview image goes to the fail callback.
        if (auto preview = record->editPreviewImage()) {
            if (auto success = manager->takeCropSuccessCallback())
                success(preview);
        } else if (auto fail = manager->takeCropFailCallback()) {
            fail(cropError());
        }
    });
}

void QNCropModeEditController::clipToolbarDidReset(PEClipToolbar& toolbar)
{
    // The original picture goes back with clipping off before the reset. Clipping is turned back
    // on only when there was an original.
    auto original = QNPKImageManager::manager()->originalEditImage();
    if (original) {
        editingView()->setImage(original);
        editingView()->setClipping(false, false);
    }
    editingView()->reset();
    // The toolbar's own setEnableReset keeps reset on in crop mode whatever canReset says.
    toolbar.setEnableReset(editingView()->canReset());
    toolbar.setSelectAspectRatio(false);
    if (original)
        editingView()->setClipping(true, true);
}

}
