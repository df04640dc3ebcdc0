/*
 * Each handle reaches the app's table through table(), which looks it up in the app's scoped
 * objects under "plugin class/object class" and makes it on first use. Each handle method gives an
 * empty answer once the app is gone. Entries keep insertion order, and each carries a serial from
 * a counter that never repeats. A sink made for one object therefore stops reaching listeners once
 * another object is put under the same id. Removal always takes an entry out of the vector before
 * its closer runs, and closers run on a copy of the closer.
 */
#include "runtime/plugin/app_script_objects.h"

#include "platform/dispatch/main_thread_check.h"
#include "runtime/app/app_scoped_objects.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/plugin/tg_plugin.h"

#include <algorithm>

namespace runtime {

// The record handed out by listenersOf, paired with a weak link to the frame's plugin that
// delivers the callbacks.
struct AppObjectListener {
    AppScriptObjectsHandle::Listener listener;
    // The listening frame's plugin, which answers in its frame.
    Weak<TGPlugin> plugin;
};

class AppObjectTable final : public AppScoped, public std::enable_shared_from_this<AppObjectTable> {
public:
    struct Entry {
        std::string id;
        std::string frameID;
        std::string name;
        // Taken from m_nextSerial when the entry is made; it is what a sink compares against to
        // tell a replacement from the original.
        std::uint64_t serial;
        Ref<NSObject> object;
        std::vector<AppObjectListener> listeners;
    };

    // The table keeps the closer of whichever handle first made it; closers given by later handles
    // of the same app and key are never used.
    explicit AppObjectTable(AppScriptObjectsHandle::Closer close) : m_close(std::move(close)) { }
    // Objects still filed when the table ends, such as ones under no frame, are closed here.
    ~AppObjectTable() override { closeAll(); }

    std::vector<Entry>& entries() { return m_entries; }

    Entry* find(std::string_view id)
    {
        auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](Entry const& e) { return e.id == id; });
        // The pointer into m_entries is invalidated by any later put, remove or frame close.
        return found == m_entries.end() ? nullptr : &*found;
    }

    void put(std::string id, std::string frameID, Ref<NSObject> object, std::string name)
    {
        // Replacing an id closes the old object and drops its listeners. The new entry goes to the
        // end with a fresh serial and no listeners, so earlier sinks and listen() calls for that
        // id stop reaching it.
        if (auto earlier = remove(id))
            closeEach({ earlier });
        m_entries.push_back({ std::move(id), std::move(frameID), std::move(name), m_nextSerial++, std::move(object), {} });
    }

    Ref<NSObject> remove(std::string_view id)
    {
        auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](Entry const& e) { return e.id == id; });
        if (found == m_entries.end())
            return nullptr;
        // The object is handed back unclosed; close() closes it, while take() leaves that to the
        // caller.
        auto object = std::move(found->object);
        m_entries.erase(found);
        return object;
    }

    void frameWillClose(std::string const& frameID) override
    {
        VX_CHECK_MAIN_THREAD();
        std::vector<Ref<NSObject>> closing;
        // Objects of the frame are gathered and their entries erased first. The frame's listeners
        // are then dropped from the surviving entries, and only then do closers run, on a table
        // that is already consistent.
        std::erase_if(m_entries, [&](Entry& entry) {
            if (entry.frameID != frameID)
                return false;
            closing.push_back(std::move(entry.object));
            return true;
        });
        for (auto& entry : m_entries)
            std::erase_if(entry.listeners, [&](AppObjectListener const& l) { return l.listener.frameID == frameID; });
        closeEach(std::move(closing));
    }

    void closeAll()
    {
        std::vector<Ref<NSObject>> closing;
        for (auto& entry : m_entries)
            closing.push_back(std::move(entry.object));
        m_entries.clear();
        closeEach(std::move(closing));
    }

    void closeEach(std::vector<Ref<NSObject>> objects)
    {
        // Copied: a closer may end the table (the app's last reference) while it runs.
        auto const close = m_close;
        for (auto const& object : objects)
            close(*object);
    }

    std::size_t send(std::string_view id, std::uint64_t serial, Ref<TMBPluginResult> const& result)
    {
        VX_CHECK_MAIN_THREAD();
        auto* entry = find(id);
        // A serial mismatch means the sink's object was replaced under the same id, so nothing is
        // sent. A null result also reaches no one.
        if (!entry || entry->serial != serial || !result)
            return 0;
        // Read first: a page's answer can run code that changes them.
        auto const listeners = entry->listeners;
        auto const json = result->toJSONString();
        std::size_t reached = 0;
        for (auto const& listener : listeners) {
            // Listeners whose plugin is gone are skipped and not counted, but they stay in the
            // entry.
            if (auto plugin = listener.plugin.lock()) {
                plugin->toCallback(listener.listener.callbackId, json);
                ++reached;
            }
        }
        return reached;
    }

private:
    AppScriptObjectsHandle::Closer m_close;
    std::vector<Entry> m_entries;
    // Starts at 1, so serial 0, which a sink made without a matching entry holds, never matches an
    // entry.
    std::uint64_t m_nextSerial { 1 };
};

std::size_t AppObjectSink::send(Ref<TMBPluginResult> const& result) const
{
    auto table = m_table.lock();
    return table ? table->send(m_id, m_serial, result) : 0;
}

AppScriptObjectsHandle::AppScriptObjectsHandle(TGPlugin& owner, std::string_view objectClass, Closer close)
    : m_owner(&owner)
    , m_key(std::string(owner.className()) + "/" + std::string(objectClass))
    , m_close(std::move(close))
{
}

std::shared_ptr<AppObjectTable> AppScriptObjectsHandle::table() const
{
    VX_CHECK_MAIN_THREAD();
    auto owner = m_owner.lock();
    auto app = owner ? owner->appContext() : nullptr;
    if (!app)
        return nullptr;
    auto& scoped = app->scopedObjects();
    // The cast assumes nothing but an AppObjectTable is ever stored under this key.
    if (auto found = scoped.find(m_key))
        return std::static_pointer_cast<AppObjectTable>(found);
    return std::static_pointer_cast<AppObjectTable>(scoped.add(m_key, std::make_shared<AppObjectTable>(m_close)));
}

void AppScriptObjectsHandle::put(std::string id, std::string frameID, Ref<NSObject> object, std::string name)
{
    auto found = table();
    // A null object is ignored outright: an object already under the id stays and is not closed.
    if (found && object)
        found->put(std::move(id), std::move(frameID), std::move(object), std::move(name));
}

Ref<NSObject> AppScriptObjectsHandle::get(std::string_view id) const
{
    auto found = table();
    auto* entry = found ? found->find(id) : nullptr;
    // Hands back another reference; the entry keeps its object.
    return entry ? entry->object : nullptr;
}

Ref<NSObject> AppScriptObjectsHandle::remove(std::string_view id)
{
    auto found = table();
    return found ? found->remove(id) : nullptr;
}

bool AppScriptObjectsHandle::close(std::string_view id)
{
    auto found = table();
    auto object = found ? found->remove(id) : nullptr;
    if (!object)
        return false;
    // found is non-null here, since a null table gives no object.
    found->closeEach({ object });
    return true;
}

std::vector<Ref<NSObject>> AppScriptObjectsHandle::objects() const
{
    std::vector<Ref<NSObject>> objects;
    if (auto found = table()) {
        for (auto const& entry : found->entries())
            objects.push_back(entry.object);
    }
    return objects;
}

std::vector<std::string> AppScriptObjectsHandle::ids() const
{
    std::vector<std::string> ids;
    if (auto found = table()) {
        for (auto const& entry : found->entries())
            ids.push_back(entry.id);
    }
    return ids;
}

// put refuses null objects, and every removal erases the entry it empties, so a non-null object
// means the id is filed.
bool AppScriptObjectsHandle::contains(std::string_view id) const { return bool(get(id)); }

std::string AppScriptObjectsHandle::frameOf(std::string_view id) const
{
    auto found = table();
    auto* entry = found ? found->find(id) : nullptr;
    return entry ? entry->frameID : std::string();
}

std::optional<std::string> AppScriptObjectsHandle::idNamed(std::string_view name) const
{
    auto found = table();
    if (!found || name.empty())
        return std::nullopt;
    auto const& entries = found->entries();
    // The latest object given the name.
    auto named = std::find_if(entries.rbegin(), entries.rend(), [&](auto const& entry) { return entry.name == name; });
    return named == entries.rend() ? std::nullopt : std::optional<std::string>(named->id);
}

void AppScriptObjectsHandle::listen(std::string_view id, TGPlugin& listener, std::string callbackId)
{
    auto found = table();
    auto* entry = found ? found->find(id) : nullptr;
    if (!entry)
        return;
    auto frameID = listener.JSFrameContextID();
    // One listener per frame and object: a second listen from the same frame replaces the first
    // even with another callback id.
    std::erase_if(entry->listeners, [&](AppObjectListener const& l) { return l.listener.frameID == frameID; });
    entry->listeners.push_back({ { std::move(callbackId), std::move(frameID) }, Weak<TGPlugin>(&listener) });
}

std::vector<AppScriptObjectsHandle::Listener> AppScriptObjectsHandle::listenersOf(std::string_view id) const
{
    std::vector<Listener> listeners;
    auto found = table();
    if (auto* entry = found ? found->find(id) : nullptr) {
        for (auto const& listener : entry->listeners)
            listeners.push_back(listener.listener);
    }
    return listeners;
}

void AppScriptObjectsHandle::clearListeners(std::string_view id)
{
    auto found = table();
    if (auto* entry = found ? found->find(id) : nullptr)
        entry->listeners.clear();
}

AppObjectSink AppScriptObjectsHandle::sink(std::string_view id) const
{
    AppObjectSink sink;
    auto found = table();
    if (auto* entry = found ? found->find(id) : nullptr) {
        // The sink holds the table weakly, with the id and serial as they are now. For an unknown
        // id it stays empty and its send answers 0.
        sink.m_table = found;
        sink.m_id = entry->id;
        sink.m_serial = entry->serial;
    }
    return sink;
}

}
