#pragma once

// The full editor screen of the picker's preview: draw, text, mosaic and crop, its finish and
// cancel told to its delegate. Its asset model is kept for whoever opened it.

#include "media/capture/common/qnpk_asset_model.h"
#include "media/capture/crop/qn_crop_mode_edit_controller.h"

namespace media {

class QNPhotoEditingController : public QNCropModeEditController {
    OBJC_CLASS(QNPhotoEditingController, QNCropModeEditController)
public:
    static void defineMethods(objc::ClassBuilder<QNPhotoEditingController>&);

    QNPhotoEditingController() = default;

    Ref<QNPKAssetModel> assetModel() const { return m_assetModel; }
    void setAssetModel(Ref<QNPKAssetModel> model) { m_assetModel = std::move(model); }

private:
    Ref<QNPKAssetModel> m_assetModel;
};

}
