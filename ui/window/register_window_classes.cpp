/*
 * Registers TGUI and then TGNWindow with the runtime's class registry by name.
 */
#include "ui/window/register_window_classes.h"

#include "platform/objc/registry.h"
#include "ui/window/tg_nwindow.h"
#include "ui/window/tg_ui.h"

namespace ui {

void registerWindowClasses()
{
    objc::registerClass<TGUI>();
    objc::registerClass<TGNWindow>();
}

}
