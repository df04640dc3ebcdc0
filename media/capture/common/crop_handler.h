#pragma once

// A crop handler: set on the main thread by the gallery and the camera, called by the crop step
// on a global queue. take() hands it out and leaves none under one lock, so a handler runs at
// most once however the calls race, and one set meanwhile stays for the next crop. It is called
// after the lock is released: a handler that sets the next one must not wait on it.

#include <functional>
#include <mutex>
#include <utility>

namespace media {

template<class... A>
class CropHandler {
public:
    using Function = std::function<void(A...)>;

    Function get() const
    {
        std::lock_guard guard(m_mutex);
        return m_function;
    }
    void set(Function function)
    {
        std::lock_guard guard(m_mutex);
        m_function = std::move(function);
    }
    Function take()
    {
        std::lock_guard guard(m_mutex);
        return std::exchange(m_function, nullptr);
    }

private:
    mutable std::mutex m_mutex;
    Function m_function;
};

}
