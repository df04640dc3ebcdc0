#pragma once

// The objects a plugin keeps for its pages under ids the scripts chose (a player, a request, a
// popup), each filed under the frame that made it.
//
//   ScriptObjects<TGXHRConnection> m_connections { *this, &TGXHRConnection::abort };
//   m_connections.add(requestId, method->htmlID(), connection);
//   runtime::runLater(this, m_connections.later(requestId, [](TGXHRConnection& c, TGXHR&) { c.poll(); }));
//
// Closing: an object is closed (the closer given at construction runs on it) and dropped when
// its frame starts closing, when the table goes (with its plugin), when another object is added
// under its id, or by close(). take() drops it without closing. The closer must not reach back
// into the plugin: it may run while the plugin is going. An entry is out of the table before
// its closer runs, so a closer that adds, closes or looks up others sees the table without it.
//
// Queued work never holds an object: later() gives a callable that finds the object by its id
// when it runs, and does nothing once that object is gone, even if another one now has the id.
//
// Threading: main thread only, the callables of later() included.

#include "platform/objc/object.h"
#include "runtime/plugin/frame_bound_table.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace runtime {

// The untyped table under ScriptObjects<T>.
class ScriptObjectTable : public FrameBoundTable {
public:
    std::size_t size() const;
    bool empty() const { return size() == 0; }
    bool contains(std::string_view id) const;
    // In the order they were added.
    std::vector<std::string> ids() const;
    // The frame the object under the id was filed under; empty without one.
    std::string frameOf(std::string_view id) const;
    // Closes and drops the object; false when there was none.
    bool close(std::string_view id);
    void closeAll();
    void closeFrame(std::string const& frameID) override;

    // Finds one object again while it stays in the table under its id.
    class Handle {
    public:
        Handle() = default;
        Ref<NSObject> lock() const;

    private:
        friend class ScriptObjectTable;
        struct State;
        std::weak_ptr<State> m_table;
        std::string m_id;
        std::uint64_t m_serial { 0 };
    };

protected:
    using Closer = std::function<void(NSObject&)>;
    // Whether an object belongs to a frame besides the one it was filed under.
    using AlsoIn = std::function<bool(NSObject const&, std::string const& frameID)>;

    ScriptObjectTable(TGPlugin& owner, Closer, AlsoIn);
    ~ScriptObjectTable() override;

    void put(std::string id, std::string frameID, Ref<NSObject> object);
    Ref<NSObject> get(std::string_view id) const;
    Ref<NSObject> remove(std::string_view id);
    std::vector<Ref<NSObject>> objects() const;
    std::vector<Ref<NSObject>> objectsIn(std::string const& frameID) const;
    Handle handle(std::string_view id) const;

private:
    void closeEach(std::vector<Ref<NSObject>> objects);

    std::shared_ptr<Handle::State> m_state;
};

template<class T>
class ScriptObjects final : public ScriptObjectTable {
public:
    // `close` is any callable on T& (a member function pointer such as &T::close).
    template<class Close>
    ScriptObjects(TGPlugin& owner, Close close)
        : ScriptObjectTable(owner, [close](NSObject& object) { std::invoke(close, static_cast<T&>(object)); }, nullptr)
    {
    }
    // `alsoIn(object, frameID)` tells whether an object also belongs to another frame (a view
    // placed in another window), whose closing then closes it too.
    template<class Close, class AlsoInFrame>
    ScriptObjects(TGPlugin& owner, Close close, AlsoInFrame alsoIn)
        : ScriptObjectTable(owner, [close](NSObject& object) { std::invoke(close, static_cast<T&>(object)); },
            [alsoIn](NSObject const& object, std::string const& frameID) { return alsoIn(static_cast<T const&>(object), frameID); })
    {
    }

    // Files the object under the id for the frame; one already there is closed first.
    void add(std::string id, std::string frameID, Ref<T> object) { put(std::move(id), std::move(frameID), std::move(object)); }
    Ref<T> find(std::string_view id) const { return objc::ref_cast<T>(get(id)); }
    Ref<T> take(std::string_view id) { return objc::ref_cast<T>(remove(id)); }
    // In the order they were added.
    std::vector<Ref<T>> all() const { return typed(objects()); }
    std::vector<Ref<T>> inFrame(std::string const& frameID) const { return typed(objectsIn(frameID)); }

    // A callable that runs `work(object, args...)` if the object now under the id is still the
    // one there when later() was asked; nothing otherwise.
    template<class Work>
    auto later(std::string_view id, Work work) const
    {
        return [found = handle(id), work = std::move(work)](auto&&... arguments) mutable {
            if (auto object = found.lock())
                work(static_cast<T&>(*object), std::forward<decltype(arguments)>(arguments)...);
        };
    }

private:
    static std::vector<Ref<T>> typed(std::vector<Ref<NSObject>> const& objects)
    {
        std::vector<Ref<T>> result;
        result.reserve(objects.size());
        for (auto const& object : objects)
            result.push_back(objc::ref_cast<T>(object));
        return result;
    }
};

}
