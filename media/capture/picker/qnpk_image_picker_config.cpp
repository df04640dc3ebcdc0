/*
 * Keeps one lazily created picker configuration for the whole process and exposes its flags as
 * Objective-C properties. sharedInstance creates the object on first use and hands back that same
 * object until reset drops it. After a reset, the next call builds a fresh one.
 */
#include "media/capture/picker/qnpk_image_picker_config.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"

namespace media {

OBJC_DEFINE_CLASS(QNPKImagePickerConfig)

namespace {

// A function-local static holds the single slot; it starts null and only sharedInstance fills it.
Ref<QNPKImagePickerConfig>& sharedConfig()
{
    static Ref<QNPKImagePickerConfig> instance;
    return instance;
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
    if (!instance)
        instance = objc::make<QNPKImagePickerConfig>();
    return instance;
}

// Anyone still holding the old configuration keeps it; only later sharedInstance calls see a new
// object, which lacks the values set on the old one.
void QNPKImagePickerConfig::reset() { sharedConfig() = nullptr; }

}
