#include "platform/uikit/render.h"

#include "platform/objc/send.h"
#include "platform/uikit/drawing_module.h"
#include "platform/uikit/ui_view.h"

namespace uikit {

Ref<UIImage> renderViewToImage(UIView* view, CGFloat scale)
{
    if (!view)
        return nullptr;
    return objc::sendClass<Ref<UIImage>>(kUIKitDrawingClass, "imageOfView:scale:", Ref<UIView>(view), scale);
}

}
