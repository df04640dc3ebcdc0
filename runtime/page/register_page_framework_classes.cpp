/*
 * Registers the five page-framework classes with the object runtime, so that each one can later be
 * created or looked up by its class name.
 */
#include "runtime/page/register_page_framework_classes.h"

#include "runtime/page/qn_kavo_component.h"
#include "runtime/page/qn_kavo_instance.h"
#include "runtime/page/qn_kavo_module.h"
#include "runtime/page/wx_root_view.h"

#include "platform/objc/registry.h"

namespace runtime {

void registerPageFrameworkClasses()
{
    objc::registerClass<WXComponent>();
    objc::registerClass<QNKavoComponent>();
    objc::registerClass<QNKavoModule>();
    objc::registerClass<QNKavoInstance>();
    objc::registerClass<WXRootView>();
}

}
