#pragma once

// Watches the first load of the app's launch frame. When the launch page cannot be loaded at
// all (no such file, a kind of page the engine does not run), it calls `failed` with why. A
// page that was loaded counts as loaded even when its script threw, as do loads that gave way
// to another; what happens after the first load is the app's own.
//
// Threading: make and destroy it on the main thread, where frames post.

#include <functional>
#include <string>

namespace host {

class LaunchPageWatch {
public:
    explicit LaunchPageWatch(std::function<void(std::string const& why)> failed);
    ~LaunchPageWatch();
    LaunchPageWatch(LaunchPageWatch const&) = delete;
    LaunchPageWatch& operator=(LaunchPageWatch const&) = delete;

private:
    std::function<void(std::string const&)> m_failed;
};

}
