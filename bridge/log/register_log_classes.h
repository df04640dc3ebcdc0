#pragma once

namespace bridge {

// Makes the log plugin and its writers known by name.
void registerLogClasses();

}
