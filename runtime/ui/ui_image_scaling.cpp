#include "runtime/ui/ui_image_scaling.h"

#include "platform/uikit/ui_graphics_image_context.h"
#include "platform/uikit/ui_image.h"

namespace runtime {

Ref<uikit::UIImage> scaleToSize(uikit::UIImage const* image, CGSize size)
{
    if (!image)
        return nullptr;
    uikit::UIGraphicsBeginImageContextWithOptions(size, false, 1);
    image->drawInRect({ { 0, 0 }, size });
    auto scaled = uikit::UIGraphicsGetImageFromCurrentImageContext();
    uikit::UIGraphicsEndImageContext();
    return scaled;
}

}
