#pragma once

namespace bridge {

// Makes the storage plugin class known by name.
void registerStorageClasses();

}
