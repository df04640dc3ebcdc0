#pragma once

// One item of the photo library as the picker shows it. A plain value holder: the screens, the
// image manager and the gallery plugin read and write its fields on the main thread.

#include "platform/foundation/ns_integer.h"
#include "platform/objc/object.h"
#include "platform/uikit/ui_image.h"

#include <string>

namespace media {

enum QNPKAssetMediaType : unsigned long {
    QNPKAssetMediaTypePhoto = 0,
    // Never given by this system.
    QNPKAssetMediaTypeLivePhoto = 1,
    QNPKAssetMediaTypeGif = 2,
    QNPKAssetMediaTypeVideo = 3,
    QNPKAssetMediaTypeAudio = 4,
};

class QNPKAssetModel : public NSObject {
    OBJC_CLASS(QNPKAssetModel, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<QNPKAssetModel>&);

    // "modelWithAsset:type:".
    static Ref<QNPKAssetModel> modelWithAssetType(Ref<NSObject> asset, unsigned long type);
    // "modelWithAsset:type:timeLength:": a video whose subtypes are exactly the high-frame-rate
    // one is a slow-motion video.
    static Ref<QNPKAssetModel> modelWithAssetTypeTimeLength(Ref<NSObject> asset, unsigned long type, std::string const& timeLength);

    QNPKAssetModel() = default;

    Ref<NSObject> asset() const { return m_asset; }
    void setAsset(Ref<NSObject> asset) { m_asset = std::move(asset); }
    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool selected) { m_isSelected = selected; }
    unsigned long type() const { return m_type; }
    void setType(unsigned long type) { m_type = type; }
    bool needOscillatoryAnimation() const { return m_needOscillatoryAnimation; }
    void setNeedOscillatoryAnimation(bool need) { m_needOscillatoryAnimation = need; }
    std::string const& timeLength() const { return m_timeLength; }
    void setTimeLength(std::string const& text) { m_timeLength = text; }
    Ref<uikit::UIImage> cachedImage() const { return m_cachedImage; }
    void setCachedImage(Ref<uikit::UIImage> image) { m_cachedImage = std::move(image); }
    Ref<uikit::UIImage> editedImage() const { return m_editedImage; }
    void setEditedImage(Ref<uikit::UIImage> image) { m_editedImage = std::move(image); }
    bool isSlowMotionVideo() const { return m_isSlowMotionVideo; }

private:
    Ref<NSObject> m_asset;
    bool m_isSelected { false };
    unsigned long m_type { QNPKAssetMediaTypePhoto };
    bool m_needOscillatoryAnimation { false };
    std::string m_timeLength;
    Ref<uikit::UIImage> m_cachedImage;
    Ref<uikit::UIImage> m_editedImage;
    bool m_isSlowMotionVideo { false };
};

}
