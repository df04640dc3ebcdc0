/*
 * Registers the classes of each linked library by name, in a fixed order, and calls
 * installClassModules between the bridge classes and the UI classes.
 */
#include "host/register_all_classes.h"

#include "app/register_app_classes.h"
#include "bridge/register_bridge_classes.h"
#include "host/class_modules.h"
#include "platform/motion/register_motion_classes.h"
#include "platform/network/register_network_classes.h"
#include "platform/objc/registry.h"
#include "services/register_services_classes.h"
#include "ui/register_ui_classes.h"

namespace host {

void registerAllClasses()
{
    objc::registerObjcClasses();
    network::registerNetworkClasses();
    motion::registerMotionClasses();
    app::registerAppClasses();
    bridge::registerBridgeClasses();
    installClassModules();
    ui::registerUiClasses();
    services::registerServicesClasses();
}

}
