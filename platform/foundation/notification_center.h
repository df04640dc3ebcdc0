#pragma once

// A notification centre: observers register for a name (empty: every name) and an optional
// sender, and are called synchronously on the posting thread. Observers added during a post
// miss that post; observers removed during a post are not called after their removal, even
// by that post. Thread-safe.

#include "platform/foundation/value.h"
#include "platform/objc/object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace foundation {

struct NSNotification {
    std::string name;
    Ref<NSObject> object;
    Value userInfo;
};

class NSNotificationCenter {
public:
    using Handler = std::function<void(NSNotification const&)>;
    using ObserverID = uint64_t;

    static NSNotificationCenter& defaultCenter();

    // `owner` only identifies the observation for removeObserver(owner); it is never called.
    // A null `sender` observes every sender; otherwise only posts whose object is `sender`.
    ObserverID addObserver(void const* owner, std::string name, NSObject const* sender, Handler);
    void removeObserver(void const* owner);
    void removeObserver(void const* owner, std::string_view name, NSObject const* sender = nullptr);
    void removeObserver(ObserverID);

    void post(NSNotification const&);
    void post(std::string name, Ref<NSObject> object = nullptr, Value userInfo = {});

    std::size_t observerCount() const;

private:
    struct Observation;
    void removeWhere(std::function<bool(Observation const&)> const&);

    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<Observation>> m_observations;
    ObserverID m_nextID { 1 };
};

}
