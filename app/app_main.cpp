/*
 * Saves argc and argv for the runtime, then runs UIApplicationMain with the AppDelegate class
 * name.
 */
#include "app/app_main.h"

#include "platform/uikit/ui_application.h"
#include "runtime/engine/kavo_arguments.h"

namespace app {

int appMain(int argc, char** argv)
{
    _kavoArgc = argc;
    _kavoArgv = argv;
    return uikit::UIApplicationMain(argc, argv, nullptr, kAppDelegateClassName);
}

}
