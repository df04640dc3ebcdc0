/*
 * Keeps a mutex-guarded list of shared observations, one per addObserver call, each pairing an
 * observer identity and key path with a handler. didChangeValueForKey copies the matching entries
 * under the lock and calls their handlers after releasing it, so a handler may add or remove
 * observers. The removed flag, set under the lock by removeObserver, keeps an already copied
 * observation from running once removed.
 */
#include "platform/foundation/key_value_observing.h"

#include "platform/objc/exception.h"

#include <atomic>

namespace foundation {

struct KeyValueObservable::Observation {
    void const* observer;
    std::string keyPath;
    Handler handler;
    // Atomic because a notifying thread reads it without the lock while another thread may be
    // setting it.
    std::atomic<bool> removed { false };
};

KeyValueObservable::~KeyValueObservable() = default;

// Adding the same observer and key path twice gives two entries, and both are called.
void KeyValueObservable::addObserver(void const* observer, std::string keyPath, Handler handler)
{
    auto observation = std::make_shared<Observation>();
    observation->observer = observer;
    observation->keyPath = std::move(keyPath);
    observation->handler = std::move(handler);
    std::lock_guard lock(m_mutex);
    m_observations.push_back(std::move(observation));
}

void KeyValueObservable::removeObserver(void const* observer, std::string_view keyPath)
{
    std::shared_ptr<Observation> removed;
    {
        std::lock_guard lock(m_mutex);
        // Only the first matching entry goes, so an observer added twice needs two removals.
        for (auto it = m_observations.begin(); it != m_observations.end(); ++it) {
            if ((*it)->observer == observer && (*it)->keyPath == keyPath) {
                removed = *it;
                removed->removed = true;
                m_observations.erase(it);
                break;
            }
        }
    }
    // Raised after the lock is released. `removed` keeps the handler alive until this function
    // returns.
    if (!removed)
        objc::raise("NSRangeException", "Cannot remove an observer for the key path \"" + std::string(keyPath) + "\" because it is not registered as an observer.");
}

bool KeyValueObservable::isObserved(std::string_view keyPath) const
{
    std::lock_guard lock(m_mutex);
    for (auto const& o : m_observations) {
        if (o->keyPath == keyPath)
            return true;
    }
    return false;
}

void KeyValueObservable::didChangeValueForKey(std::string_view keyPath)
{
    std::vector<std::shared_ptr<Observation>> targets;
    {
        std::lock_guard lock(m_mutex);
        for (auto const& o : m_observations) {
            if (o->keyPath == keyPath)
                targets.push_back(o);
        }
    }
    for (auto const& o : targets) {
        if (!o->removed)
            o->handler(keyPath);
    }
}

}
