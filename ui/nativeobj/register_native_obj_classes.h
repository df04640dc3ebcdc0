#pragma once

namespace ui {

// The native-object plugin TGNativeObj and its own classes, by name.
void registerNativeObjClasses();

}
