/*
 * Loads picker images from the picker's resource bundle, falling back to the application's images,
 * and attaches that lookup to UIImage as a class method once.
 */
#include "media/capture/picker/qnpk_image_category.h"

#include "media/capture/common/qnpk_bundle_category.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"

#include <mutex>

namespace media {

Ref<uikit::UIImage> imageNamedFromMyBundle(std::string const& name)
{
    if (auto bundle = qnpkImagePickerBundle()) {
        if (auto path = bundle->pathForResource(name + "@2x", "png")) {
            if (auto image = uikit::UIImage::imageWithContentsOfFile(path->string()))
                return image;
        }
    }
    return uikit::UIImage::imageNamed(name);
}

void installQNPKImageCategory()
{
    static std::once_flag installed;
    // call_once makes repeated or concurrent installs add the method a single time.
    std::call_once(installed, [] {
        objc::ClassBuilder<uikit::UIImage> b(uikit::UIImage::staticClass());
        b.classMethod("imageNamedFromMyBundle:", &imageNamedFromMyBundle);
    });
}

}
