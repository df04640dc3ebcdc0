/*
 * Stores observations in a mutex-guarded vector of shared pointers, each with a sequential ID.
 * post() copies the matching observations under the lock and runs their handlers after releasing
 * it, so handlers may post, add or remove observers. Every removal goes through removeWhere, which
 * sets each match's removed flag under the lock; a copy taken earlier by a running post then skips
 * that observation.
 */
#include "platform/foundation/notification_center.h"

#include <atomic>

namespace foundation {

struct NSNotificationCenter::Observation {
    ObserverID id;
    void const* owner;
    std::string name;
    NSObject const* sender;
    Handler handler;
    std::atomic<bool> removed { false };
};

NSNotificationCenter& NSNotificationCenter::defaultCenter()
{
    // Never destroyed: observers with static lifetime remove themselves during exit, in an order
    // the centre cannot know.
    static auto* center = new NSNotificationCenter;
    return *center;
}

NSNotificationCenter::ObserverID NSNotificationCenter::addObserver(void const* owner, std::string name, NSObject const* sender, Handler handler)
{
    std::lock_guard lock(m_mutex);
    auto observation = std::make_shared<Observation>();
    // IDs start at 1 and grow by one per call, assigned under the lock.
    observation->id = m_nextID++;
    observation->owner = owner;
    observation->name = std::move(name);
    observation->sender = sender;
    observation->handler = std::move(handler);
    m_observations.push_back(observation);
    return observation->id;
}

void NSNotificationCenter::removeWhere(std::function<bool(Observation const&)> const& matches)
{
    // Holds the erased entries so that their last references are released only after m_mutex is
    // unlocked. A handler destructor that reentered the centre would otherwise try to lock it
    // again.
    std::vector<std::shared_ptr<Observation>> removed;
    {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_observations, [&](auto const& o) {
            if (!matches(*o))
                return false;
            o->removed = true;
            removed.push_back(o);
            return true;
        });
    }
    // Handlers (and whatever they captured) die outside the lock.
}

void NSNotificationCenter::removeObserver(void const* owner)
{
    removeWhere([&](Observation const& o) { return o.owner == owner; });
}

// An empty name matches every name and a null sender every sender, so removeObserver(o, "",
// nullptr) removes the same entries as removeObserver(o).
void NSNotificationCenter::removeObserver(void const* owner, std::string_view name, NSObject const* sender)
{
    removeWhere([&](Observation const& o) {
        return o.owner == owner && (name.empty() || o.name == name) && (!sender || o.sender == sender);
    });
}

void NSNotificationCenter::removeObserver(ObserverID id)
{
    removeWhere([&](Observation const& o) { return o.id == id; });
}

void NSNotificationCenter::post(NSNotification const& notification)
{
    std::vector<std::shared_ptr<Observation>> targets;
    {
        std::lock_guard lock(m_mutex);
        for (auto const& o : m_observations) {
            // Senders are compared by pointer identity with the notification's object.
            if ((o->name.empty() || o->name == notification.name) && (!o->sender || o->sender == notification.object.get()))
                targets.push_back(o);
        }
    }
    for (auto const& o : targets) {
        // An observation removed since the copy was taken, by a handler or another thread, is
        // skipped.
        if (!o->removed)
            o->handler(notification);
    }
}

void NSNotificationCenter::post(std::string name, Ref<NSObject> object, Value userInfo)
{
    post(NSNotification { std::move(name), std::move(object), std::move(userInfo) });
}

std::size_t NSNotificationCenter::observerCount() const
{
    std::lock_guard lock(m_mutex);
    return m_observations.size();
}

}
