#pragma once

// The navigation controller's rotation rule (the category "Orient"): it does not rotate while
// the engine's rotation lock is on, and it allows the root view controller's orientations only
// while a ViewController is on top; any other page controller on top gets portrait only.
// Installed on the UINavigationController class record itself, so every navigation controller
// of the process follows it.

namespace app {

// Replaces shouldAutorotate and supportedInterfaceOrientations of UINavigationController.
// Installs once; later calls do nothing. Main thread, before navigation controllers rotate.
void installOrientCategory();

}
