#pragma once

// The application's entry point: keeps the process arguments for the runtime (_kavoArgc,
// _kavoArgv), then runs the application with the delegate class "AppDelegate" and answers the
// main loop's exit code. The app's classes must be registered (registerAppClasses) first; a
// host that wants its own loop installs it before calling.
//
// Main thread only; returns when the main loop quits.

namespace app {

inline constexpr char kAppDelegateClassName[] = "AppDelegate";

int appMain(int argc, char** argv);

}
