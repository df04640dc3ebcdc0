/*
 * Holds a mutex-guarded list of reset functions with no duplicates; resetStandIns copies the list
 * under the lock and calls the copy, last added first.
 */
#include "platform/foundation/stand_in_resets.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace foundation {

namespace {

struct Resets {
    std::mutex mutex;
    std::vector<void (*)()> added;
};

Resets& resets()
{
    static Resets shared;
    return shared;
}

}

void addStandInReset(void (*reset)())
{
    auto& shared = resets();
    std::lock_guard lock(shared.mutex);
    if (std::find(shared.added.begin(), shared.added.end(), reset) == shared.added.end())
        shared.added.push_back(reset);
}

void resetStandIns()
{
    std::vector<void (*)()> added;
    {
        auto& shared = resets();
        std::lock_guard lock(shared.mutex);
        // A reset added while the others run waits for the next resetStandIns.
        added = shared.added;
    }
    // Run unlocked: resets take locks of their own.
    std::for_each(added.rbegin(), added.rend(), [](auto reset) { reset(); });
}

}
