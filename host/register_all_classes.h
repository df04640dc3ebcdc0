#pragma once

namespace host {

// Makes the classes of every library the host links known by name: the platform stand-ins,
// the runtime, the core script services and the application shell.
void registerAllClasses();

}
