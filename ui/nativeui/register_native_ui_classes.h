#pragma once

namespace ui {

// The native UI plugin TGNativeUI and its own classes, by name.
void registerNativeUiClasses();

}
