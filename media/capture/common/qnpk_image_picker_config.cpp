#include "media/capture/common/qnpk_image_picker_config.h"

#include "media/capture/common/qnpk_bundle_category.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"

namespace media {

OBJC_DEFINE_CLASS(QNPKImagePickerConfig)

namespace {

Ref<QNPKImagePickerConfig>& sharedConfig()
{
    static Ref<QNPKImagePickerConfig> instance;
    return instance;
}

std::string languageFolderFor(std::string const& language)
{
    for (char const* folder : { "zh-Hans", "zh-Hant", "vi" }) {
        if (language.find(folder) != std::string::npos)
            return folder;
    }
    return "en";
}

}

void QNPKImagePickerConfig::defineMethods(objc::ClassBuilder<QNPKImagePickerConfig>& b)
{
    b.classMethod("sharedInstance", &QNPKImagePickerConfig::sharedInstance);
    b.property("allowPickingImage", &QNPKImagePickerConfig::allowPickingImage, &QNPKImagePickerConfig::setAllowPickingImage);
    b.property("allowPickingVideo", &QNPKImagePickerConfig::allowPickingVideo, &QNPKImagePickerConfig::setAllowPickingVideo);
    b.property("gifPreviewMaxImagesCount", &QNPKImagePickerConfig::gifPreviewMaxImagesCount, &QNPKImagePickerConfig::setGifPreviewMaxImagesCount);
    b.property("showSelectedIndex", &QNPKImagePickerConfig::showSelectedIndex, &QNPKImagePickerConfig::setShowSelectedIndex);
    b.property("showPhotoCannotSelectLayer", &QNPKImagePickerConfig::showPhotoCannotSelectLayer,
        &QNPKImagePickerConfig::setShowPhotoCannotSelectLayer);
}

// Main thread only, as every use of the configuration.
Ref<QNPKImagePickerConfig> QNPKImagePickerConfig::sharedInstance()
{
    auto& instance = sharedConfig();
    if (!instance) {
        instance = objc::make<QNPKImagePickerConfig>();
        instance->setPreferredLanguage(std::nullopt);
    }
    return instance;
}

void QNPKImagePickerConfig::setPreferredLanguage(std::optional<std::string> language)
{
    m_preferredLanguage = std::move(language);
    bool const given = m_preferredLanguage && !m_preferredLanguage->empty();
    auto const folder = languageFolderFor(given ? *m_preferredLanguage : foundation::NSBundle::preferredLanguage());
    auto const picker = qnpkImagePickerBundle();
    auto const path = picker ? picker->pathForResource(folder, "lproj") : std::nullopt;
    m_languageBundle = path ? foundation::NSBundle::bundleWithPath(*path) : nullptr;
}

void QNPKImagePickerConfig::reset() { sharedConfig() = nullptr; }

}
