/*
 * Registers, in one function, the foundation and UIKit classes, then each runtime class by type
 * with the objc registry, then the delegate protocols and the page framework classes. It then
 * hands the web engine's snapshot refresh to setScreenshotPreparation and adds the runtime's reset
 * functions with addStandInReset. The test app calls it from its constructor, so it runs again for
 * every test that builds one.
 */
#include "runtime/fonts/qn_icon_font.h"
#include "runtime/register_runtime_classes.h"

#include "platform/foundation/register_foundation_classes.h"
#include "platform/foundation/stand_in_resets.h"
#include "platform/objc/registry.h"
#include "platform/uikit/register_uikit_classes.h"
#include "runtime/app/h5_core_webview_create_options.h"
#include "runtime/app/storage_manager.h"
#include "runtime/app/tmb_app_manager.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/app/tmb_core_app_info.h"
#include "runtime/app/tmb_feature_list.h"
#include "runtime/app/tmb_resource_rule_table.h"
#include "runtime/app/tmb_storage_domain.h"
#include "runtime/device/jt_device.h"
#include "runtime/device/jt_device_info.h"
#include "runtime/device/jt_device_os_info.h"
#include "runtime/engine/h5_multi_delegate.h"
#include "runtime/engine/h5_server.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/engine/tmb_core_command.h"
#include "runtime/engine/tmb_core_delegate.h"
#include "runtime/engine/tmb_core_settings.h"
#include "runtime/engine/tmb_net_info.h"
#include "runtime/localization/qn_localizable.h"
#include "runtime/page/register_page_framework_classes.h"
#include "runtime/pluginhost/tg_method.h"
#include "runtime/plugin/qn_kavo_record_protocol.h"
#include "runtime/plugin/tg_plugin.h"
#include "runtime/plugin/tmb_plugin_result.h"
#include "runtime/pluginhost/tmb_sync_value.h"
#include "runtime/ui/h5_core_alert_view_controller.h"
#include "runtime/ui/h5k_ui_toast.h"
#include "runtime/ui/h5k_ui_toast_window.h"
#include "runtime/ui/h5k_ui_user_tip.h"
#include "runtime/ui/qn_h5_screen_advertising_browser.h"
#include "runtime/ui/qn_core_alert_manager.h"
#include "runtime/ui/tg_native_image_slider_view.h"
#include "runtime/ui/tmb_ui_date_time_picker_view_controller.h"
#include "runtime/ui/tmb_ui_waiting_view.h"
#include "runtime/ui/ui_image_capture.h"
#include "runtime/web/tmb_web_content_view.h"
#include "runtime/web/tmb_web_engine.h"
#include "runtime/window/qn_dv_nav_menu_item.h"
#include "runtime/window/qn_dv_nav_menu_store.h"
#include "runtime/window/tmb_app_menu_view.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_animation.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "runtime/window/tmb_frame_window_context.h"
#include "runtime/window/tg_native_navigationbar.h"
#include "runtime/window/tmb_title_n_view.h"
#include "runtime/window/tg_native_view.h"
#include "runtime/window/tg_nv_input_control.h"
#include "runtime/window/tmb_key_event_relay.h"
#include "runtime/window/tmb_nview.h"
#include "runtime/window/tmb_webview_group.h"

namespace runtime {

void registerRuntimeClasses()
{
    // The foundation and UIKit registrations run before any runtime class is registered.
    foundation::registerFoundationClasses();
    uikit::registerUIKitClasses();
    objc::registerClass<TGMethod>();
    objc::registerClass<QNIconFont>();
    objc::registerClass<TMBPluginResult>();
    objc::registerClass<TMBSyncValue>();
    objc::registerClass<TGPlugin>();
    objc::registerClass<TMBCore>();
    objc::registerClass<TMBCoreCommand>();
    objc::registerClass<H5Server>();
    objc::registerClass<H5MultiDelegate>();
    objc::registerClass<JTDevice>();
    objc::registerClass<JTDeviceInfo>();
    objc::registerClass<TMBCoreSettings>();
    objc::registerClass<TMBNetInfo>();
    objc::registerClass<TMBAppManager>();
    objc::registerClass<TMBCoreApp>();
    objc::registerClass<TMBCoreAppInfo>();
    objc::registerClass<TMBFeatureInfo>();
    objc::registerClass<TMBFeatureList>();
    objc::registerClass<TMBResourceRuleTable>();
    objc::registerClass<StorageManager>();
    objc::registerClass<TMBStorageDomain>();
    objc::registerClass<TMBAppWindowStack>();
    objc::registerClass<TMBCoreAppFrame>();
    objc::registerClass<TMBNView>();
    objc::registerClass<TGNativeView>();
    objc::registerClass<TGNativeNavigationbar>();
    objc::registerClass<TMBTitleNView>();
    objc::registerClass<TGNVInputControl>();
    objc::registerClass<TMBWebviewGroup>();
    objc::registerClass<TMBWebEngine>();
    objc::registerClass<TMBWebContentView>();
    objc::registerClass<H5CoreWebviewCreateOptins>();
    objc::registerClass<TMBCoreAnimation>();
    objc::registerClass<TMBFrameWindowContext>();
    objc::registerClass<TMBKeyEventRelay>();
    objc::registerClass<QNDVNavMenuItem>();
    objc::registerClass<QNDVNavMenuStore>();
    objc::registerClass<TMBAppMenuView>();
    objc::registerClass<QNCoreAlertManager>();
    objc::registerClass<H5CoreAlertViewController>();
    objc::registerClass<TMBUIDateTimePickerViewController>();
    objc::registerClass<H5KUIToast>();
    objc::registerClass<H5KUIToastWindow>();
    objc::registerClass<H5KUIUserTip>();
    objc::registerClass<QNH5ScreenAdvertisingBrowser>();
    objc::registerClass<TMBUIWaitingView>();
    objc::registerClass<TGNativeImageSliderView>();
    // These calls build the delegate protocols of the engine core and of the animation, alert,
    // date-time picker, waiting-view and image-slider classes, plus QNKavoRecordProtocol. They run
    // only after every class above has been registered.
    coreDelegateProtocol();
    TMBCoreAnimation::delegateProtocol();
    H5CoreAlertViewController::delegateProtocol();
    TMBUIDateTimePickerViewController::delegateProtocol();
    TMBUIWaitingView::delegateProtocol();
    TGNativeImageSliderView::delegateProtocol();
    QNKavoRecordProtocol();
    // The page framework's classes are registered through their own function rather than listed
    // one by one here.
    registerPageFrameworkClasses();
    // Passed as a function pointer, so the screenshot step calls TMBWebEngine::refreshSnapshots
    // without holding an engine object.
    setScreenshotPreparation(&TMBWebEngine::refreshSnapshots);
    // Each call adds one static reset function: for device requests, OS info, the feature list's
    // device extends, user tips and the localized tables.
    foundation::addStandInReset(&JTDevice::resetRequests);
    foundation::addStandInReset(&JTDeviceOSInfo::reset);
    foundation::addStandInReset(&TMBFeatureList::resetDeviceExtends);
    foundation::addStandInReset(&H5KUIUserTip::reset);
    foundation::addStandInReset(&QNLocalizable::reset);
}

}
