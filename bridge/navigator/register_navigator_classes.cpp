/*
 * Registers the navigator plugin and both of its state record classes by name, after the network
 * classes.
 */
#include "bridge/navigator/register_navigator_classes.h"

#include "bridge/navigator/navigator_state.h"
#include "bridge/navigator/tg_navigator.h"
#include "platform/network/register_network_classes.h"
#include "platform/objc/registry.h"

namespace bridge {

void registerNavigatorClasses()
{
    network::registerNetworkClasses();
    objc::registerClass<TGNavigator>();
    objc::registerClass<TGNavigatorAppState>();
    objc::registerClass<TGNavigatorEngineState>();
}

}
