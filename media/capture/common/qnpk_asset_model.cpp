/*
 * Registers QNPKAssetModel's selectors and properties with the Objective-C runtime, and builds
 * models from a library asset and a picker type. The longer factory calls the shorter one and then
 * adds the duration text and the slow-motion flag. That flag has no setter, so it is decided once,
 * when the model is made.
 */
#include "media/capture/common/qnpk_asset_model.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/photos/ph_asset.h"

namespace media {

OBJC_DEFINE_CLASS(QNPKAssetModel)

void QNPKAssetModel::defineMethods(objc::ClassBuilder<QNPKAssetModel>& b)
{
    b.classMethod("modelWithAsset:type:", &QNPKAssetModel::modelWithAssetType);
    b.classMethod("modelWithAsset:type:timeLength:", &QNPKAssetModel::modelWithAssetTypeTimeLength);
    b.property("asset", &QNPKAssetModel::asset, &QNPKAssetModel::setAsset);
    b.property("isSelected", &QNPKAssetModel::isSelected, &QNPKAssetModel::setIsSelected);
    b.property("type", &QNPKAssetModel::type, &QNPKAssetModel::setType);
    b.property("needOscillatoryAnimation", &QNPKAssetModel::needOscillatoryAnimation, &QNPKAssetModel::setNeedOscillatoryAnimation);
    b.property("timeLength", &QNPKAssetModel::timeLength, &QNPKAssetModel::setTimeLength);
    b.property("cachedImage", &QNPKAssetModel::cachedImage, &QNPKAssetModel::setCachedImage);
    b.property("editedImage", &QNPKAssetModel::editedImage, &QNPKAssetModel::setEditedImage);
    // Registered as a plain method, not a property, so callers can read the slow-motion flag but
    // never set it.
    b.method("isSlowMotionVideo", &QNPKAssetModel::isSlowMotionVideo);
}

Ref<QNPKAssetModel> QNPKAssetModel::modelWithAssetType(Ref<NSObject> asset, unsigned long type)
{
    auto model = objc::make<QNPKAssetModel>();
    model->m_asset = std::move(asset);
    model->m_type = type;
    return model;
}

Ref<QNPKAssetModel> QNPKAssetModel::modelWithAssetTypeTimeLength(Ref<NSObject> asset, unsigned long type, std::string const& timeLength)
{
    // The asset is copied here rather than moved, because the cast below still needs it.
    auto model = modelWithAssetType(asset, type);
    model->m_timeLength = timeLength;
    // An asset that is not a PHAsset casts to null, which leaves the slow-motion flag false.
    auto const* photo = dynamic_cast<photos::PHAsset const*>(asset.get());
    // Equality, not a bit test: a slow-motion clip carrying a further flag is not one here.
    model->m_isSlowMotionVideo = type == QNPKAssetMediaTypeVideo && photo && photo->mediaSubtypes() == photos::PHAssetMediaSubtypeVideoHighFrameRate;
    return model;
}

}
