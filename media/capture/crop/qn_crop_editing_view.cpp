/*
 * The crop step's editing view. It creates the crop clipping view so that turns come back through
 * qn_rotateAngle. It adds the pixel-size label when resize is off and computes the label text on
 * the fixed ratio. It hands turned pictures to its controller through a weak reference.
 */
#include "media/capture/crop/qn_crop_editing_view.h"

#include "media/capture/common/qnpk_image_manager.h"
#include "media/capture/crop/crop_mode.h"
#include "media/capture/crop/crop_pixel_size.h"
#include "media/capture/crop/qn_crop_clipping_view.h"
#include "media/capture/crop/qn_crop_mode_edit_controller.h"
#include "platform/objc/class_builder.h"
#include "platform/photoeditor/pe_aspect_ratio.h"
#include "platform/photoeditor/pe_image_operations.h"

namespace media {

OBJC_DEFINE_CLASS(QNCropEditingView)

void QNCropEditingView::defineMethods(objc::ClassBuilder<QNCropEditingView>& b)
{
    // Registering the selector is what makes the clipping view's respondsToSelector check pass.
    b.method("qn_rotate:angle:", &QNCropEditingView::qn_rotateAngle);
}

Ref<photoeditor::PEClippingView> QNCropEditingView::makeClippingView() const
{
    // Turns made in this view reach qn_rotateAngle through this clipping view.
    return objc::make<QNCropClippingView>();
}

void QNCropEditingView::setUp()
{
    PEEditingView::setUp();
    auto option = QNPKImageManager::manager()->option();
    // The label is added only when the manager has an option and that option's resize is off.
    if (option && !option->resize())
        addSubview(pixelSizeLabel());
}

std::string QNCropEditingView::pixelSizeText() const
{
    long long width = 0, height = 0;
    measuredPixelSize(width, height);
    CropPixelSize size { width, height };
    // The ratio is applied only in crop mode with exactly one extra aspect ratio, the single model
    // that the controller installs.
    if (managerIsInCropMode() && extraAspectRatioList().size() == 1)
        if (auto const* ratio = dynamic_cast<photoeditor::PEExtraAspectRatio const*>(extraAspectRatioList().front().get()))
            size = cropPixelSizeAtRatio(size, ratio->pe_aspectWidth(), ratio->pe_aspectHeight());
    return cropPixelSizeText(size);
}

void QNCropEditingView::qn_rotateAngle(Ref<NSObject>, long angle)
{
    // 90 and -270 turn the picture. 0, 45 and 360 keep it as it is, but the controller still
    // reloads it.
    bool const quarterTurn = angle != 0 && angle % 90 == 0 && angle > -360 && angle < 360;
    auto turned = quarterTurn ? photoeditor::PETurnedImage(image(), int(angle)) : image();
    // With the controller gone, or not a QNCropModeEditController, nothing is reloaded.
    auto* controller = dynamic_cast<QNCropModeEditController*>(m_controller.lock().get());
    if (turned && controller)
        controller->reloadEditImage(turned);
}

}
