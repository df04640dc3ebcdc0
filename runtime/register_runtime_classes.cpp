#include "runtime/register_runtime_classes.h"

#include "platform/foundation/register_foundation_classes.h"
#include "platform/objc/registry.h"
#include "platform/uikit/register_uikit_classes.h"
#include "runtime/app/h5_core_webview_create_options.h"
#include "runtime/app/storage_manager.h"
#include "runtime/app/tmb_app_manager.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/app/tmb_core_app_info.h"
#include "runtime/app/tmb_feature_list.h"
#include "runtime/app/tmb_storage_domain.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/engine/tmb_core_delegate.h"
#include "runtime/engine/tmb_core_settings.h"
#include "runtime/page/register_page_framework_classes.h"
#include "runtime/pluginhost/tg_method.h"
#include "runtime/plugin/tg_plugin.h"
#include "runtime/plugin/tmb_plugin_result.h"
#include "runtime/pluginhost/tmb_sync_value.h"
#include "runtime/web/tmb_web_content_view.h"
#include "runtime/web/tmb_web_engine.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_animation.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "runtime/window/tmb_frame_window_context.h"
#include "runtime/window/tmb_nview.h"
#include "runtime/window/tmb_webview_group.h"

namespace runtime {

void registerRuntimeClasses()
{
    foundation::registerFoundationClasses();
    uikit::registerUIKitClasses();
    objc::registerClass<TGMethod>();
    objc::registerClass<TMBPluginResult>();
    objc::registerClass<TMBSyncValue>();
    objc::registerClass<TGPlugin>();
    objc::registerClass<TMBCore>();
    objc::registerClass<TMBCoreSettings>();
    objc::registerClass<TMBAppManager>();
    objc::registerClass<TMBCoreApp>();
    objc::registerClass<TMBCoreAppInfo>();
    objc::registerClass<TMBFeatureInfo>();
    objc::registerClass<TMBFeatureList>();
    objc::registerClass<StorageManager>();
    objc::registerClass<TMBStorageDomain>();
    objc::registerClass<TMBAppWindowStack>();
    objc::registerClass<TMBCoreAppFrame>();
    objc::registerClass<TMBNView>();
    objc::registerClass<TMBWebviewGroup>();
    objc::registerClass<TMBWebEngine>();
    objc::registerClass<TMBWebContentView>();
    objc::registerClass<H5CoreWebviewCreateOptins>();
    objc::registerClass<TMBCoreAnimation>();
    objc::registerClass<TMBFrameWindowContext>();
    coreDelegateProtocol();
    TMBCoreAnimation::delegateProtocol();
    registerPageFrameworkClasses();
}

}
