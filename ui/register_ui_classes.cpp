/*
 * Registers the window classes, then the native UI classes, then the native object classes, in
 * that order.
 */
#include "ui/register_ui_classes.h"

#include "ui/nativeobj/register_native_obj_classes.h"
#include "ui/nativeui/register_native_ui_classes.h"
#include "ui/window/register_window_classes.h"

namespace ui {

void registerUiClasses()
{
    registerWindowClasses();
    registerNativeUiClasses();
    registerNativeObjClasses();
}

}
