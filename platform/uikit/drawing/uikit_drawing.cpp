/*
 * Registers UIKitDrawing's static functions as class methods under selector names, so that callers
 * reaching the class only by its name can dispatch to them. Each selector's parts line up with the
 * function's parameters in order, and each string must stay exactly as the named calls that reach
 * it spell it.
 */
#include "platform/uikit/drawing/uikit_drawing.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_font.h"
#include "platform/uikit/ui_activity_indicator_view.h"
#include "platform/uikit/ui_image_view.h"
#include "platform/uikit/ui_label.h"

namespace uikit {

OBJC_DEFINE_CLASS(UIKitDrawing)

void UIKitDrawing::defineMethods(objc::ClassBuilder<UIKitDrawing>& b)
{
    b.classMethod("imageOfView:scale:", &UIKitDrawing::imageOfView);
    b.classMethod("sizeOfLabel:fitting:", &UIKitDrawing::sizeOfLabel);
    b.classMethod("sizeOfText:font:fitting:", &UIKitDrawing::sizeOfText);
    b.classMethod("drawLabel:", &UIKitDrawing::drawLabel);
    b.classMethod("drawImageView:", &UIKitDrawing::drawImageView);
    b.classMethod("drawActivityIndicator:", &UIKitDrawing::drawActivityIndicator);
    // The bitmap-context selectors work as a set: begin pushes a context, the image call reads the
    // current one, and end closes it.
    b.classMethod("beginImageContextWithSize:opaque:scale:", &UIKitDrawing::beginImageContext);
    b.classMethod("imageOfCurrentImageContext", &UIKitDrawing::imageOfCurrentImageContext);
    b.classMethod("endImageContext", &UIKitDrawing::endImageContext);
    b.classMethod("drawImage:inRect:", &UIKitDrawing::drawImage);
    b.classMethod("strokeLine:width:color:", &UIKitDrawing::strokeLine);
    b.classMethod("strokeLine:width:image:inRect:", &UIKitDrawing::strokeLineWithImage);
    b.classMethod("drawText:font:color:atPoint:", &UIKitDrawing::drawText);
}

}
