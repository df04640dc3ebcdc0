/*
 * Keeps one process-wide list of observer pointers behind a mutex that stays held through every
 * notification. The list neither owns nor checks its entries: adding one twice notifies it twice,
 * and removal erases every copy.
 */
#include "runtime/web/bridge_observer.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace runtime {

namespace {

struct Observers {
    std::mutex mutex;
    std::vector<BridgeObserver*> list;
};

Observers& observers()
{
    static Observers instance;
    return instance;
}

}

void addBridgeObserver(BridgeObserver* observer)
{
    auto& all = observers();
    std::lock_guard lock(all.mutex);
    all.list.push_back(observer);
}

void removeBridgeObserver(BridgeObserver* observer)
{
    auto& all = observers();
    std::lock_guard lock(all.mutex);
    std::erase(all.list, observer);
}

void notifyBridgeObservers(std::function<void(BridgeObserver&)> const& call)
{
    auto& all = observers();
    std::lock_guard lock(all.mutex);
    for (auto* observer : all.list)
        call(*observer);
}

}
