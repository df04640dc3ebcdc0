/*
 * Registers the runtime's and ad-support classes before the shell's own three, which build on
 * them, then installs the navigation controller's rotation rule.
 */
#include "app/register_app_classes.h"

#include "app/app_delegate.h"
#include "app/orient_category.h"
#include "app/qn_ad_support.h"
#include "app/view_controller.h"
#include "platform/adsupport/register_adsupport_classes.h"
#include "platform/objc/registry.h"
#include "runtime/register_runtime_classes.h"

namespace app {

void registerAppClasses()
{
    runtime::registerRuntimeClasses();
    adsupport::registerAdSupportClasses();
    objc::registerClass<AppDelegate>();
    objc::registerClass<ViewController>();
    objc::registerClass<QNAdSupport>();
    installOrientCategory();
}

}
