/*
 * Finds the picker's resource bundle in the main bundle, and resolves screen texts from the
 * runtime first and the picker configuration second.
 */
#include "media/capture/common/qnpk_bundle_category.h"

#include "media/capture/common/qnpk_image_picker_config.h"
#include "runtime/localization/qn_localizable.h"

namespace media {

std::shared_ptr<foundation::NSBundle const> qnpkImagePickerBundle()
{
    auto path = foundation::NSBundle::mainBundle()->pathForResource(kPickerBundleName, kPickerBundleExtension);
    return path ? foundation::NSBundle::bundleWithPath(*path) : nullptr;
}

std::string qnpkLocalizedStringForKey(std::string_view key)
{
    auto text = QNLocalizable::userLocalizedStringForKey(key);
    // A result equal to the key counts as the runtime having no words for it.
    if (text != key)
        return text;
    auto words = QNPKImagePickerConfig::sharedInstance()->wordsForKey(key);
    // When the configuration also has nothing, text still equals the key, so the key itself is
    // returned.
    return words.empty() ? text : words;
}

}
