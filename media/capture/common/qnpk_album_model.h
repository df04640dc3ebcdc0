#pragma once

// One album as the picker lists it: its title, its fetch result and the items made from it,
// and how many of them the picker's selection holds. A plain value holder, used on the main
// thread.

#include "platform/foundation/ns_array.h"
#include "platform/objc/object.h"
#include "platform/photos/ph_fetch_result.h"

#include <string>

namespace media {

class QNPKAlbumModel : public NSObject {
    OBJC_CLASS(QNPKAlbumModel, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<QNPKAlbumModel>&);

    QNPKAlbumModel() = default;

    // "" when none was set.
    std::string const& name() const { return m_name; }
    void setName(std::string const& name) { m_name = name; }
    long count() const { return m_count; }
    void setCount(long count) { m_count = count; }
    Ref<photos::PHFetchResult> result() const { return m_result; }
    // "setResult:needFetchAssets:": with YES the items are made now (by the image manager,
    // answering at once) and the selection is counted again if there is one.
    void setResultNeedFetchAssets(Ref<photos::PHFetchResult> result, bool needFetchAssets);
    Ref<foundation::NSArray> models() const { return m_models; }
    void setModels(Ref<foundation::NSArray> models) { m_models = std::move(models); }
    Ref<foundation::NSArray> selectedModels() const { return m_selectedModels; }
    // Counts the selection again once there are items.
    void setSelectedModels(Ref<foundation::NSArray> selected);
    unsigned long selectedCount() const { return m_selectedCount; }
    bool isCameraRoll() const { return m_isCameraRoll; }
    void setIsCameraRoll(bool cameraRoll) { m_isCameraRoll = cameraRoll; }

    // The items of `models` whose asset is among the selection's assets.
    void checkSelectedModels();

private:
    std::string m_name;
    long m_count { 0 };
    Ref<photos::PHFetchResult> m_result;
    Ref<foundation::NSArray> m_models;
    Ref<foundation::NSArray> m_selectedModels;
    unsigned long m_selectedCount { 0 };
    bool m_isCameraRoll { false };
};

}
