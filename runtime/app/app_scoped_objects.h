#pragma once

// What the layers above the app keep for as long as one app lives (the plugin kit's app-wide
// tables): objects under a key, each told when a frame of the app starts closing, before any
// plugin hears of it, and all ended when the app closes or goes. The app owns them, so they end
// with it and never outlive it into the process's exit.
//
// Threading: main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace runtime {

class AppScoped {
public:
    virtual ~AppScoped() = default;
    // Drops what was filed under the frame.
    virtual void frameWillClose(std::string const& frameID) = 0;
};

class AppScopedObjects {
public:
    AppScopedObjects() = default;
    AppScopedObjects(AppScopedObjects const&) = delete;
    AppScopedObjects& operator=(AppScopedObjects const&) = delete;
    ~AppScopedObjects() { clear(); }

    std::shared_ptr<AppScoped> find(std::string_view key) const;
    // Keeps the object under the key; one already there stays and is answered instead.
    std::shared_ptr<AppScoped> add(std::string key, std::shared_ptr<AppScoped> object);
    void frameWillClose(std::string const& frameID);
    // Ends them, the last made first.
    void clear();

private:
    std::vector<std::pair<std::string, std::shared_ptr<AppScoped>>> m_objects;
};

}
