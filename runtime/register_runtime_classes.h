#pragma once

namespace runtime {

// Registers every class of the runtime library by name (and the foundation's), and adds the
// runtime's resets (the device, tips, localized tables) to the stand-ins'
// (platform/foundation/stand_in_resets.h). Safe to call more than once.
void registerRuntimeClasses();

}
