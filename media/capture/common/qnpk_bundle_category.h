#pragma once

// The picker's category on the bundle class: its resource bundle, which holds its images and the
// words of its own keys, and its screen texts, which come from the runtime first.
//
// Threading: the bundle on any thread; the texts as said below.

#include "platform/foundation/bundle.h"

#include <memory>
#include <string>
#include <string_view>

namespace media {

inline constexpr char kPickerBundleName[] = "QNPKImagePickerController";
inline constexpr char kPickerBundleExtension[] = "bundle";

// "qnpk_imagePickerBundle": the resource bundle "QNPKImagePickerController.bundle" in the
// bundle holding QNPKImagePickerController. Like every class of ours that controller is the
// program's, and bundleForClass: answers the main bundle for a class of the main executable,
// so it is looked up in the main bundle as it is at each call. Null when that has none.
std::shared_ptr<foundation::NSBundle const> qnpkImagePickerBundle();

// "qnpk_localizedStringForKey:": QNLocalizable's user text for the English key; for a key the
// runtime has no words for, the picker's language folder's (QNPKImagePickerConfig), else the key.
// Main thread, as the picker's configuration.
std::string qnpkLocalizedStringForKey(std::string_view key);

}
