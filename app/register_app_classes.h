#pragma once

namespace app {

// Makes the shell's classes known by name (and the runtime's they build on) and installs the
// navigation controller's rotation rule. Safe to call more than once.
void registerAppClasses();

}
