/*
 * Passes when no loop is installed or the caller is on the installed loop's thread; otherwise
 * prints the member name and aborts.
 */
#include "platform/dispatch/main_thread_check.h"

#include "platform/dispatch/main_loop.h"

#include <cstdio>
#include <cstdlib>

namespace dispatch {

void checkOnMainThread(char const* member)
{
    if (!MainLoop::hasMain() || MainLoop::main().isMainThread())
        return;
    std::fprintf(stderr, "%s is main-thread only and was called from another thread\n", member);
    std::abort();
}

}
