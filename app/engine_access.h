#pragma once

// How the shell reaches the runtime's engine: events by dynamic send (their answers are
// ignored), and the settings, which are null while there is no engine.
//
// Threading: main thread only.

#include "platform/objc/object.h"

class TMBCoreSettings;

namespace app {

// The class method handleSysEvent:withObject: of TMBCore (the application delegate's form).
void sendSysEvent(int event, Ref<NSObject> object = nullptr);
// The same method of the engine instance (the root view controller's form); nothing without
// an engine.
void sendSysEventToInstance(int event, Ref<NSObject> object = nullptr);

Ref<TMBCoreSettings> engineSettings();

}
