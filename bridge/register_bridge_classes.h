#pragma once

namespace bridge {

// Makes every plugin class of the core script services known by name, but XHR's (bridge_xhr,
// in the network module: bridge/xhr/register_xhr_classes.h).
void registerBridgeClasses();

}
