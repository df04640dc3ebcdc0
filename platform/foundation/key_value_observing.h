#pragma once

// Key-value observation of stand-in properties. A class with observable properties derives
// from KeyValueObservable and changes them through setObserved(), which notifies only when the
// value really changes. Handlers run synchronously on the thread that made the change; one
// removed while a change is being delivered is not called afterwards.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

class KeyValueObservable {
public:
    using Handler = std::function<void(std::string_view keyPath)>;

    void addObserver(void const* observer, std::string keyPath, Handler);
    // Raises NSRangeException when `observer` is not registered for `keyPath`, as the platform does.
    void removeObserver(void const* observer, std::string_view keyPath);
    bool isObserved(std::string_view keyPath) const;

protected:
    KeyValueObservable() = default;
    ~KeyValueObservable();

    template<class T, class U>
    void setObserved(T& field, U&& value, std::string_view keyPath)
    {
        if (field == value)
            return;
        field = std::forward<U>(value);
        didChangeValueForKey(keyPath);
    }
    void didChangeValueForKey(std::string_view keyPath);

private:
    struct Observation;
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<Observation>> m_observations;
};

}
