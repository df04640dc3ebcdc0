#pragma once

// Members documented as main-thread only check it in debug builds: called from another thread
// while a main loop is installed, they stop the process with the member's name. Release builds
// check nothing.
//
//   void TMBPluginHost::releasePlugins()
//   {
//       VX_CHECK_MAIN_THREAD();
//       ...

namespace dispatch {

void checkOnMainThread(char const* member);

}

#ifdef NDEBUG
#define VX_CHECK_MAIN_THREAD() ((void)0)
#else
#define VX_CHECK_MAIN_THREAD() ::dispatch::checkOnMainThread(__PRETTY_FUNCTION__)
#endif
