/*
 * Registers RuntimeDrawing's drawing and font class methods under their selector names. It also
 * makes the class known by name, after UIKit's drawing classes.
 */
#include "runtime/drawing/runtime_drawing.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "platform/uikit/drawing/register_drawing_classes.h"
#include "runtime/window/tg_native_view.h"

namespace runtime {

OBJC_DEFINE_CLASS(RuntimeDrawing)

void RuntimeDrawing::defineMethods(objc::ClassBuilder<RuntimeDrawing>& b)
{
    b.classMethod("drawNativeView:", &RuntimeDrawing::drawNativeView);
    b.classMethod("loadFontFile:", &RuntimeDrawing::loadFontFile);
    b.classMethod("familyOfFontFile:", &RuntimeDrawing::familyOfFontFile);
}

void registerDrawingClasses()
{
    // UIKit's drawing classes are registered before the runtime's own.
    uikit::registerDrawingClasses();
    objc::registerClass<RuntimeDrawing>();
}

}
