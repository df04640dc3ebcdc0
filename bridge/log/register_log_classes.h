#pragma once

namespace bridge {

// Makes the log plugin and its writers known by name; adds the shared debug-console log's reset
// to the stand-ins' (platform/foundation/stand_in_resets.h).
void registerLogClasses();

}
