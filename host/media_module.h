#pragma once

// The media module (vexa-media.so): every library that links FFmpeg and the classes they hold.
// An app that uses no media never loads it; the first lookup of one of its classes by name
// loads it and registers its classes. Its class names are listed beside it (vexa-media.classes).

namespace host {

// Installs the class provider that loads the module. Once per process.
void installMediaModule();

// The module's entry, which registers its classes.
inline constexpr char kMediaModuleEntry[] = "vexaRegisterMediaModuleClasses";

}
