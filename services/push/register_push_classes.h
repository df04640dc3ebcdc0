#pragma once

namespace services {

// The push plugin.
void registerPushClasses();

}
