#pragma once

namespace bridge {

// Makes every plugin class of the core script services known by name.
void registerBridgeClasses();

}
