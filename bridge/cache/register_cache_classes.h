#pragma once

namespace bridge {

// Makes the cache plugin class known by name.
void registerCacheClasses();

}
