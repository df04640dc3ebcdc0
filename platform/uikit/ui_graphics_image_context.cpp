/*
 * Forwards image-context calls to the drawing module. A scale of zero or less, or NaN, is replaced
 * by the main screen's scale.
 */
#include "platform/uikit/ui_graphics_image_context.h"

#include "platform/uikit/drawing_module.h"
#include "platform/uikit/ui_screen.h"

namespace uikit {

void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, CGFloat scale)
{
    drawing_module::beginImageContext(size, opaque, scale > 0 ? scale : UIScreen::mainScreen()->scale());
}

Ref<UIImage> UIGraphicsGetImageFromCurrentImageContext() { return drawing_module::imageOfCurrentImageContext(); }

void UIGraphicsEndImageContext() { drawing_module::endImageContext(); }

}
