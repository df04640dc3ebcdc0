#pragma once

// Script objects shared by every page's plugin of one class in one app (a scan view one page
// makes, others listen to and the windows plugin places), with the listeners pages keep on them.
// Each plugin holds a handle; the table itself lives with the app (runtime/app/app_scoped_objects.h):
// made on the first use in the app, ended when the app closes or goes, never with a plugin.
//
//   runtime::AppScriptObjects<TGBarcodeScanView> m_views { *this, &closeScanView };
//   m_views.add(viewId, frameID, view, scriptId);
//   m_views.listen(viewId, *this, callbackId);
//   view->setReports(m_views.sink(viewId));
//
// Frames: an object is filed under a frame, or under none (an empty frame id) to stay until it
// is closed or the app ends. When a frame starts closing, before any plugin hears of it, the
// objects filed under it are closed and dropped, and its listeners go from every object.
//
// Closing: as in script_objects.h, the closer given by the first handle of the app runs on an
// object dropped by close(), by its frame, by another object added under its id, or by the
// app's end; take() drops it without closing. An entry is out of the table before its closer
// runs, and the closer must not reach back into a plugin.
//
// Names: an object may carry a second name a page chose for it; idNamed() finds the id of the
// object that carries it now, and nothing once that object is gone.
//
// Listeners: one per frame and object (the last registration of a frame replaces its earlier
// one); a report goes to each as a result in the listener's own frame, through that frame's
// plugin, whichever page made the object.
//
// Threading: main thread only. Lifetime: a handle holds its plugin weakly and answers nothing
// once the plugin's app is gone; a sink holds the table weakly.

#include "platform/objc/class.h"
#include "platform/objc/object.h"
#include "platform/objc/weak.h"
#include "runtime/plugin/tmb_plugin_result.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TGPlugin;

namespace runtime {

class AppObjectTable;

// What an object of the table reports through: results to the listeners of the object, while
// it is still the one under its id. A sink made by default, or whose table ended, reports nowhere.
class AppObjectSink {
public:
    AppObjectSink() = default;
    // Answers how many listeners it reached.
    std::size_t send(Ref<TMBPluginResult> const& result) const;

private:
    friend class AppScriptObjectsHandle;
    std::weak_ptr<AppObjectTable> m_table;
    std::string m_id;
    std::uint64_t m_serial { 0 };
};

// The untyped handle under AppScriptObjects<T>.
class AppScriptObjectsHandle {
public:
    struct Listener {
        std::string callbackId;
        std::string frameID;
        bool operator==(Listener const&) const = default;
    };
    using Closer = std::function<void(NSObject&)>;

    std::vector<std::string> ids() const;
    bool contains(std::string_view id) const;
    // The frame the object under the id was filed under; empty without one.
    std::string frameOf(std::string_view id) const;
    // Closes and drops the object; false when there was none.
    bool close(std::string_view id);
    // The id of the object that carries the name now.
    std::optional<std::string> idNamed(std::string_view name) const;

    // The plugin's frame listens to the object under the id with the callback id.
    void listen(std::string_view id, TGPlugin& listener, std::string callbackId);
    std::vector<Listener> listenersOf(std::string_view id) const;
    void clearListeners(std::string_view id);
    // A sink for the object under the id now.
    AppObjectSink sink(std::string_view id) const;

protected:
    // One table per plugin class and object class in an app.
    AppScriptObjectsHandle(TGPlugin& owner, std::string_view objectClass, Closer close);

    void put(std::string id, std::string frameID, Ref<NSObject> object, std::string name);
    Ref<NSObject> get(std::string_view id) const;
    Ref<NSObject> remove(std::string_view id);
    std::vector<Ref<NSObject>> objects() const;

private:
    // The app's table; made on the first ask, none once the app is gone.
    std::shared_ptr<AppObjectTable> table() const;

    Weak<TGPlugin> m_owner;
    std::string m_key;
    Closer m_close;
};

template<class T>
class AppScriptObjects final : public AppScriptObjectsHandle {
public:
    // `close` is any callable on T& (a member function pointer such as &T::close).
    template<class Close>
    AppScriptObjects(TGPlugin& owner, Close close)
        : AppScriptObjectsHandle(owner, T::staticClass()->name(),
            [close](NSObject& object) { std::invoke(close, static_cast<T&>(object)); })
    {
    }

    // Files the object under the id for the frame (none: empty); one already there is closed first.
    void add(std::string id, std::string frameID, Ref<T> object, std::string name = {})
    {
        put(std::move(id), std::move(frameID), std::move(object), std::move(name));
    }
    Ref<T> find(std::string_view id) const { return objc::ref_cast<T>(get(id)); }
    Ref<T> take(std::string_view id) { return objc::ref_cast<T>(remove(id)); }
    // In the order they were added.
    std::vector<Ref<T>> all() const
    {
        std::vector<Ref<T>> typed;
        for (auto const& object : objects())
            typed.push_back(objc::ref_cast<T>(object));
        return typed;
    }
};

}
