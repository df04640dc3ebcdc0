/*
 * Registers the native UI plugin class, its popup record class and the value picker with the
 * runtime's class registry.
 */
#include "ui/nativeui/register_native_ui_classes.h"

#include "platform/objc/registry.h"
#include "ui/nativeui/qn_tg_picker_view.h"
#include "ui/nativeui/tg_native_ui.h"
#include "ui/nativeui/tg_pop_trace_info.h"

namespace ui {

void registerNativeUiClasses()
{
    objc::registerClass<TGNativeUI>();
    objc::registerClass<TGPopTraceInfo>();
    objc::registerClass<QNTGPickerView>();
}

}
