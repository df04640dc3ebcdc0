/*
 * Registers both drawing classes with the class registry, so their class methods can be reached by
 * class name.
 */
#include "platform/uikit/drawing/register_drawing_classes.h"

#include "platform/objc/registry.h"
#include "platform/uikit/drawing/cg_context_drawing.h"
#include "platform/uikit/drawing/uikit_drawing.h"

namespace uikit {

void registerDrawingClasses()
{
    objc::registerClass<UIKitDrawing>();
    objc::registerClass<CGContextDrawing>();
}

}
