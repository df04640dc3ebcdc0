/*
 * A single, lazily made picker configuration for the process. It holds the picker switches and a
 * language bundle chosen from the picker bundle's "lproj" folders. Setting the preferred language
 * picks a folder and sets it as the language bundle. Setting the bundle drops the cached words
 * table, so wordsForKey reads Localizable.strings again from the new bundle on its next call.
 * reset empties the shared slot, so the next sharedInstance builds a fresh instance with its
 * defaults.
 */
#include "media/capture/common/qnpk_image_picker_config.h"

#include "media/capture/common/qnpk_bundle_category.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"

namespace media {

OBJC_DEFINE_CLASS(QNPKImagePickerConfig)

namespace {

// A function-local static holds the one instance; it is returned by reference so that
// sharedInstance fills the same slot that reset clears.
Ref<QNPKImagePickerConfig>& sharedConfig()
{
    static Ref<QNPKImagePickerConfig> instance;
    return instance;
}

std::string languageFolderFor(std::string const& language)
{
    // The match is by substring and the first hit wins: "zh-Hans-CN" gives "zh-Hans", "vi-VN"
    // gives "vi", and "fr-FR" gives "en".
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
    // Only the first call after start or reset builds the instance. It passes no language, so the
    // bundle follows the device's preferred language.
    if (!instance) {
        instance = objc::make<QNPKImagePickerConfig>();
        instance->setPreferredLanguage(std::nullopt);
    }
    return instance;
}

void QNPKImagePickerConfig::setPreferredLanguage(std::optional<std::string> language)
{
    m_preferredLanguage = std::move(language);
    // An empty string counts as not given, so it also falls back to the device language, while
    // m_preferredLanguage keeps the "" as it came.
    bool const given = m_preferredLanguage && !m_preferredLanguage->empty();
    auto const folder = languageFolderFor(given ? *m_preferredLanguage : foundation::NSBundle::preferredLanguage());
    auto const picker = qnpkImagePickerBundle();
    // Without a picker bundle or a matching folder the path stays empty and the language bundle
    // becomes null.
    auto const path = picker ? picker->pathForResource(folder, "lproj") : std::nullopt;
    setLanguageBundle(path ? foundation::NSBundle::bundleWithPath(*path) : nullptr);
}

void QNPKImagePickerConfig::setLanguageBundle(std::shared_ptr<foundation::NSBundle const> bundle)
{
    m_languageBundle = std::move(bundle);
    // Dropping the table makes the next wordsForKey read from the new bundle.
    m_words = nullptr;
}

std::string QNPKImagePickerConfig::wordsForKey(std::string_view key) const
{
    // Any failed step (no bundle, no file, unparsable bytes) caches an empty table, so the file is
    // not read again until the bundle changes. m_words is mutable so this const method can fill
    // it.
    if (!m_words) {
        foundation::StringsTable words;
        auto& files = foundation::NSFileManager::defaultManager();
        if (auto path = m_languageBundle ? m_languageBundle->pathForResource("Localizable", "strings") : std::nullopt)
            if (auto bytes = files.contentsOfFileAtPath(*path))
                if (auto parsed = foundation::parseStringsTable(*bytes))
                    words = std::move(parsed).value();
        m_words = std::make_shared<foundation::StringsTable const>(std::move(words));
    }
    auto const found = m_words->find(std::string(key));
    // An unknown key gives an empty string.
    return found == m_words->end() ? std::string() : found->second;
}

void QNPKImagePickerConfig::reset() { sharedConfig() = nullptr; }

}
