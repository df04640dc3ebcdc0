#pragma once

// Which platform behaviour the shell follows. Main thread only.

namespace app {

// The runtime's "old OS" (JTDeviceOSInfo systemVersion 0 or 1): the status bar is governed by
// the application's own calls and the root view has to leave it room.
bool isLegacyStatusBarSystem();

// The device's system version (UIDevice systemVersion) is `major` or later.
bool systemVersionAtLeast(int major);

}
