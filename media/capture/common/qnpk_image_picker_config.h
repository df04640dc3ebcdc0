#pragma once

// Picker-wide switches, one shared instance for the process: the picker controller writes them
// each time it is made, the image manager and the screens read them, all on the main thread.

#include "platform/foundation/bundle.h"
#include "platform/foundation/strings_table.h"
#include "platform/objc/object.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace media {

class QNPKImagePickerConfig : public NSObject {
    OBJC_CLASS(QNPKImagePickerConfig, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<QNPKImagePickerConfig>&);

    static Ref<QNPKImagePickerConfig> sharedInstance();

    QNPKImagePickerConfig() = default;

    // Kept as given; nothing stays nothing. Setting it also chooses the language bundle: the
    // picker bundle's folder of type "lproj" for the language, or for the device's first
    // preferred one when none or "" is given: "zh-Hans" when that contains "zh-Hans", else
    // "zh-Hant", "vi" in the same way, else "en". Null without a picker bundle.
    std::optional<std::string> const& preferredLanguage() const { return m_preferredLanguage; }
    void setPreferredLanguage(std::optional<std::string> language);
    // The picker's texts come from the runtime; this folder's Localizable.strings holds the
    // words of the picker's own keys, those that are no English text ("Limit tips").
    std::shared_ptr<foundation::NSBundle const> const& languageBundle() const { return m_languageBundle; }
    void setLanguageBundle(std::shared_ptr<foundation::NSBundle const> bundle);
    // The language bundle's words for the key, read once a bundle; empty when it has none.
    std::string wordsForKey(std::string_view key) const;
    bool allowPickingImage() const { return m_allowPickingImage; }
    void setAllowPickingImage(bool allow) { m_allowPickingImage = allow; }
    bool allowPickingVideo() const { return m_allowPickingVideo; }
    void setAllowPickingVideo(bool allow) { m_allowPickingVideo = allow; }
    long gifPreviewMaxImagesCount() const { return m_gifPreviewMaxImagesCount; }
    void setGifPreviewMaxImagesCount(long count) { m_gifPreviewMaxImagesCount = count; }
    bool showSelectedIndex() const { return m_showSelectedIndex; }
    void setShowSelectedIndex(bool show) { m_showSelectedIndex = show; }
    bool showPhotoCannotSelectLayer() const { return m_showPhotoCannotSelectLayer; }
    void setShowPhotoCannotSelectLayer(bool show) { m_showPhotoCannotSelectLayer = show; }

    // A fresh process's instance.
    static void reset();

private:
    std::optional<std::string> m_preferredLanguage;
    std::shared_ptr<foundation::NSBundle const> m_languageBundle;
    mutable std::shared_ptr<foundation::StringsTable const> m_words;
    bool m_allowPickingImage { false };
    bool m_allowPickingVideo { false };
    long m_gifPreviewMaxImagesCount { 200 };
    bool m_showSelectedIndex { false };
    bool m_showPhotoCannotSelectLayer { false };
};

}
