/*
 * Runs the view's pending layout, then has the drawing module draw it into an image; a null view
 * gives null.
 */
#include "platform/uikit/render.h"

#include "platform/uikit/drawing_module.h"
#include "platform/uikit/ui_view.h"

namespace uikit {

Ref<UIImage> renderViewToImage(UIView* view, CGFloat scale)
{
    if (!view)
        return nullptr;
    view->layoutIfNeeded();
    return drawing_module::imageOfView(*view, scale);
}

}
