#pragma once

namespace runtime {

// Registers every class of the runtime library by name (and the foundation's). Safe to call
// more than once.
void registerRuntimeClasses();

}
