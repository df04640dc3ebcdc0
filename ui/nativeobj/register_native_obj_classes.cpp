/*
 * Registers the native-object plugin class TGNativeObj with the objc registry, together with its
 * bitmap, animation and animation-options classes, each by its type.
 */
#include "ui/nativeobj/register_native_obj_classes.h"

#include "platform/objc/registry.h"
#include "ui/nativeobj/tg_bitmap_obj.h"
#include "ui/nativeobj/tg_native_obj.h"
#include "ui/nativeobj/tg_nv_animation.h"
#include "ui/nativeobj/tg_nv_animation_options.h"

namespace ui {

void registerNativeObjClasses()
{
    objc::registerClass<TGNativeObj>();
    objc::registerClass<TGBitmapObj>();
    objc::registerClass<TGNVAnimation>();
    objc::registerClass<TGNVAnimationOptions>();
}

}
