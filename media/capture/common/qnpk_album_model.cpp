/*
 * Keeps an album's items and its selection count in step. Setting either the items or the
 * selection recounts once the other is present. checkSelectedModels matches by asset, so distinct
 * model objects for the same asset still count as selected.
 */
#include "media/capture/common/qnpk_album_model.h"

#include "media/capture/common/qnpk_asset_model.h"
#include "media/capture/common/qnpk_image_manager.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/block.h"
#include "platform/objc/class_builder.h"

namespace media {

OBJC_DEFINE_CLASS(QNPKAlbumModel)

void QNPKAlbumModel::defineMethods(objc::ClassBuilder<QNPKAlbumModel>& b)
{
    b.property("name", &QNPKAlbumModel::name, &QNPKAlbumModel::setName);
    b.property("count", &QNPKAlbumModel::count, &QNPKAlbumModel::setCount);
    b.method("result", &QNPKAlbumModel::result);
    b.method("setResult:needFetchAssets:", &QNPKAlbumModel::setResultNeedFetchAssets);
    b.property("models", &QNPKAlbumModel::models, &QNPKAlbumModel::setModels);
    b.property("selectedModels", &QNPKAlbumModel::selectedModels, &QNPKAlbumModel::setSelectedModels);
    b.method("selectedCount", &QNPKAlbumModel::selectedCount);
    b.property("isCameraRoll", &QNPKAlbumModel::isCameraRoll, &QNPKAlbumModel::setIsCameraRoll);
    b.method("checkSelectedModels", &QNPKAlbumModel::checkSelectedModels);
}

void QNPKAlbumModel::setResultNeedFetchAssets(Ref<photos::PHFetchResult> result, bool needFetchAssets)
{
    m_result = std::move(result);
    if (!needFetchAssets)
        return;
    // The callback stores the items into m_models, and the recount just below reads them.
    QNPKImageManager::manager()->getAssetsFromFetchResult(m_result, [this](Ref<foundation::NSArray> models) { m_models = std::move(models); });
    // Only a selection that is already set triggers the recount; without one, the count keeps its
    // previous value.
    if (m_selectedModels)
        checkSelectedModels();
}

void QNPKAlbumModel::setSelectedModels(Ref<foundation::NSArray> selected)
{
    m_selectedModels = std::move(selected);
    // Without items, the count stays as it was until setResult with fetching supplies them.
    if (m_models)
        checkSelectedModels();
}

void QNPKAlbumModel::checkSelectedModels()
{
    // Reset first, so an absent or empty selection or item list yields 0.
    m_selectedCount = 0;
    std::vector<Ref<NSObject>> assets;
    for (unsigned long i = 0; m_selectedModels && i < m_selectedModels->count(); ++i) {
        // Entries that are not asset models are skipped.
        if (auto const* model = dynamic_cast<QNPKAssetModel const*>(m_selectedModels->objectAtIndex(i).get()))
            assets.push_back(model->asset());
    }
    auto const selection = foundation::NSArray::create(std::move(assets));
    auto const manager = QNPKImageManager::manager();
    // Each matching item counts on its own, so an item list that holds the same asset twice counts
    // it twice.
    for (unsigned long i = 0; m_models && i < m_models->count(); ++i) {
        auto const* model = dynamic_cast<QNPKAssetModel const*>(m_models->objectAtIndex(i).get());
        if (model && manager->isAssetsArrayContainAsset(selection, model->asset()))
            ++m_selectedCount;
    }
}

}
