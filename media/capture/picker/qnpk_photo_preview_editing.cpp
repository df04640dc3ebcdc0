// The pager's two editors: Edit opens the full editor on the current photo, done with a crop
// option the crop editor. Both edit the photo's last edit when it has one, else the whole image
// data of its asset (from the cloud library when needed). A photo whose data decodes to no
// image opens nothing: an editor without an image has nothing to show or render.

#include "media/capture/common/qnpk_image_manager.h"
#include "media/capture/common/tg_gallery_option.h"
#include "media/capture/crop/crop_mode.h"
#include "media/capture/crop/qn_photo_editing_controller.h"
#include "media/capture/crop/qn_photo_size_edit_controller.h"
#include "media/capture/picker/qnpk_image_picker_controller.h"
#include "media/capture/picker/qnpk_photo_preview_controller.h"
#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/main_thread_check.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/ns_data.h"
#include "platform/photos/ph_asset.h"
#include "platform/photos/ph_image_manager.h"
#include "platform/photos/ph_image_request_options.h"
#include "platform/uikit/ns_index_path.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_image.h"

namespace media {

using namespace uikit;

namespace {

// The editor set of Edit: drawing, text, mosaic and cropping.
constexpr foundation::NSUInteger kEditTools = photoeditor::PEPhotoEditOperationDraw | photoeditor::PEPhotoEditOperationText
    | photoeditor::PEPhotoEditOperationMosaic | photoeditor::PEPhotoEditOperationCrop;
static_assert(kEditTools == 45);

constexpr double kPopAfterEdit = 0.5;

}

void QNPKPhotoPreviewController::openEditor(Ref<QNPKAssetModel> const& model, Ref<photoeditor::PEPhotoEditController> editor, bool crop)
{
    Weak<QNPKPhotoPreviewController> weak(this);
    auto show = [weak, editor, crop](Ref<UIImage> image) {
        editor->setEditImage(image);
        if (crop)
            QNPKImageManager::manager()->setOriginalEditImage(image);
    };
    auto push = [weak, editor] {
        auto self = weak.lock();
        auto nav = self ? self->picker() : nullptr;
        if (!nav)
            return;
        UIApplication::sharedApplication()->setStatusBarHidden(true);
        nav->pushViewControllerAnimated(editor, false);
    };
    if (auto edited = model->editedImage()) {
        show(edited);
        push();
        return;
    }
    auto options = objc::make<photos::PHImageRequestOptions>();
    options->setNetworkAccessAllowed(true);
    photos::PHImageManager::defaultManager()->requestImageDataForAsset(ref_cast<photos::PHAsset>(model->asset()), options,
        [show, push](Ref<foundation::NSData> data, std::string const&, long, Ref<foundation::NSDictionary>) {
            auto image = data ? UIImage::imageWithData(data) : nullptr;
            if (!image)
                return;
            show(image);
            dispatch::mainQueue().async(push);
        });
}

void QNPKPhotoPreviewController::editPhotoButtonClick()
{
    VX_CHECK_MAIN_THREAD();
    auto const model = currentModel();
    if (!model || model->type() != QNPKAssetMediaTypePhoto)
        return;
    auto editor = objc::make<QNPhotoEditingController>();
    editor->setNavigationHeight(m_naviBar->frame().size.height);
    editor->setEditDelegate(Ref<NSObject>(this));
    editor->setOperationType(kEditTools);
    openEditor(model, editor, false);
}

bool QNPKPhotoPreviewController::openCropEditor(Ref<QNPKAssetModel> const& model)
{
    auto option = QNPKImageManager::manager()->option();
    if (model->type() != QNPKAssetMediaTypePhoto || !isCropModeOption(option.get()))
        return false;
    auto editor = objc::make<QNPhotoSizeEditController>();
    editor->setOperationType(photoeditor::PEPhotoEditOperationCrop);
    editor->setOption(option);
    editor->setEditDelegate(Ref<NSObject>(this));
    openEditor(model, editor, true);
    return true;
}

// The editor's ends: they come from the editor's own buttons, so the pops wait for the main
// queue's next turn.

void QNPKPhotoPreviewController::photoEditControllerDidFinish(photoeditor::PEPhotoEditController& editor, Ref<photoeditor::PEEditRecord> record)
{
    Weak<QNPKPhotoPreviewController> weak(this);
    Weak<photoeditor::PEPhotoEditController> weakEditor(&editor);
    auto const model = currentModel();
    auto preview = record ? record->editPreviewImage() : nullptr;
    if (model && preview) {
        model->setEditedImage(preview);
        long const index = m_currentIndex;
        dispatch::mainQueue().async([weak, weakEditor, index] {
            auto self = weak.lock();
            if (!self)
                return;
            self->m_collectionView->reloadItemsAtIndexPaths({ NSIndexPath::indexPathForItem(index, 0) });
            dispatch::MainLoop::main().postDelayed(kPopAfterEdit, [weak, weakEditor] {
                if (auto self = weak.lock())
                    self->popEditor(weakEditor.lock());
            });
        });
        if (editPhotoImageBlock)
            editPhotoImageBlock(model, index);
        return;
    }
    dispatch::mainQueue().async([weak, weakEditor] {
        auto self = weak.lock();
        if (!self)
            return;
        // Nothing was changed: the photo is taken as it is.
        if (!self->m_selectButton->isSelected())
            self->select(self->m_selectButton);
        self->popEditor(weakEditor.lock());
    });
}

void QNPKPhotoPreviewController::photoEditControllerDidCancel(photoeditor::PEPhotoEditController& editor)
{
    Weak<QNPKPhotoPreviewController> weak(this);
    Weak<photoeditor::PEPhotoEditController> weakEditor(&editor);
    dispatch::mainQueue().async([weak, weakEditor] {
        if (auto self = weak.lock())
            self->popEditor(weakEditor.lock());
    });
}

void QNPKPhotoPreviewController::popEditor(Ref<photoeditor::PEPhotoEditController> const& editor)
{
    // An editor already gone (a second end of the same editor) leaves the pager where it is.
    auto nav = picker();
    if (nav && editor && nav->topViewController() == editor)
        nav->popViewControllerAnimated(false);
}

}
