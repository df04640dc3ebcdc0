/*
 * Keeps each script object as an entry of id, frame, serial and object, in a state that the table
 * owns and its handles hold weakly. Every path that drops entries takes them out of the vector
 * first and only then runs the closer on them through closeEach, which holds the state while it
 * runs. A handle keeps the id and serial of one entry, so it finds that entry alone; a later put
 * under the same id gets a new serial.
 */
#include "runtime/plugin/script_objects.h"

#include "platform/dispatch/main_thread_check.h"

#include <algorithm>

namespace runtime {

struct ScriptObjectTable::Handle::State {
    struct Entry {
        std::string id;
        std::string frameID;
        // A serial is unique within one table, taken from nextSerial, and tells a re-added id
        // apart from the entry a handle was made for.
        std::uint64_t serial;
        Ref<NSObject> object;
    };

    Closer close;
    AlsoIn alsoIn;
    std::vector<Entry> entries;
    // Starts at 1, so no entry carries the 0 of a default Handle.
    std::uint64_t nextSerial { 1 };

    // A linear search; ids stay unique because put removes any earlier entry under the id first.
    auto find(std::string_view id) { return std::find_if(entries.begin(), entries.end(), [&](Entry const& e) { return e.id == id; }); }
    auto find(std::string_view id) const
    {
        return std::find_if(entries.begin(), entries.end(), [&](Entry const& e) { return e.id == id; });
    }
    bool belongs(Entry const& entry, std::string const& frameID) const
    {
        // alsoIn is null for tables built with a closer only, and then only the frame the entry
        // was filed under counts.
        return entry.frameID == frameID || (alsoIn && alsoIn(*entry.object, frameID));
    }
};

ScriptObjectTable::ScriptObjectTable(TGPlugin& owner, Closer close, AlsoIn alsoIn)
    : FrameBoundTable(owner)
    , m_state(std::make_shared<Handle::State>())
{
    m_state->close = std::move(close);
    m_state->alsoIn = std::move(alsoIn);
}

// The remaining objects are closed while this object is still a ScriptObjectTable, before the base
// destructor leaves the registry.
ScriptObjectTable::~ScriptObjectTable() { closeAll(); }

std::size_t ScriptObjectTable::size() const { return m_state->entries.size(); }

bool ScriptObjectTable::contains(std::string_view id) const { return m_state->find(id) != m_state->entries.end(); }

std::vector<std::string> ScriptObjectTable::ids() const
{
    std::vector<std::string> ids;
    for (auto const& entry : m_state->entries)
        ids.push_back(entry.id);
    return ids;
}

std::string ScriptObjectTable::frameOf(std::string_view id) const
{
    auto found = m_state->find(id);
    // An unknown id gives the same empty string as an entry filed under an empty frame.
    return found == m_state->entries.end() ? std::string() : found->frameID;
}

void ScriptObjectTable::put(std::string id, std::string frameID, Ref<NSObject> object)
{
    VX_CHECK_MAIN_THREAD();
    // A null object is ignored: no entry is made, and any earlier object under the id stays.
    if (!object)
        return;
    // The earlier entry is out and closed before the new one is appended, so its closer does not
    // see the id. The id then moves to the end of ids(): putting "a", then "b", then "a" again
    // gives "b", "a".
    if (auto earlier = remove(id))
        closeEach({ earlier });
    m_state->entries.push_back({ std::move(id), std::move(frameID), m_state->nextSerial++, std::move(object) });
}

Ref<NSObject> ScriptObjectTable::get(std::string_view id) const
{
    VX_CHECK_MAIN_THREAD();
    auto found = m_state->find(id);
    return found == m_state->entries.end() ? nullptr : found->object;
}

Ref<NSObject> ScriptObjectTable::remove(std::string_view id)
{
    VX_CHECK_MAIN_THREAD();
    auto found = m_state->find(id);
    if (found == m_state->entries.end())
        return nullptr;
    // The object is moved out before erase, so the caller gets it even though the entry is gone.
    auto object = std::move(found->object);
    m_state->entries.erase(found);
    return object;
}

bool ScriptObjectTable::close(std::string_view id)
{
    auto object = remove(id);
    if (!object)
        return false;
    closeEach({ object });
    return true;
}

void ScriptObjectTable::closeAll()
{
    VX_CHECK_MAIN_THREAD();
    std::vector<Ref<NSObject>> closing;
    for (auto& entry : m_state->entries)
        closing.push_back(std::move(entry.object));
    // The entries are cleared before any closer runs, so a closer sees an empty table.
    m_state->entries.clear();
    closeEach(std::move(closing));
}

void ScriptObjectTable::closeFrame(std::string const& frameID)
{
    VX_CHECK_MAIN_THREAD();
    std::vector<Ref<NSObject>> closing;
    // Objects of matching entries are moved out inside the predicate; all other entries keep their
    // place.
    std::erase_if(m_state->entries, [&](Handle::State::Entry& entry) {
        if (!m_state->belongs(entry, frameID))
            return false;
        closing.push_back(std::move(entry.object));
        return true;
    });
    closeEach(std::move(closing));
}

void ScriptObjectTable::closeEach(std::vector<Ref<NSObject>> objects)
{
    // Held by the state, so a closer that ends the table (through its plugin) still ends here.
    auto state = m_state;
    for (auto const& object : objects)
        state->close(*object);
}

std::vector<Ref<NSObject>> ScriptObjectTable::objects() const
{
    std::vector<Ref<NSObject>> objects;
    for (auto const& entry : m_state->entries)
        objects.push_back(entry.object);
    return objects;
}

std::vector<Ref<NSObject>> ScriptObjectTable::objectsIn(std::string const& frameID) const
{
    std::vector<Ref<NSObject>> objects;
    for (auto const& entry : m_state->entries) {
        if (m_state->belongs(entry, frameID))
            objects.push_back(entry.object);
    }
    return objects;
}

ScriptObjectTable::Handle ScriptObjectTable::handle(std::string_view id) const
{
    Handle handle;
    auto found = m_state->find(id);
    // For an unknown id the handle stays empty, and its lock always gives null.
    if (found == m_state->entries.end())
        return handle;
    handle.m_table = m_state;
    handle.m_id = found->id;
    handle.m_serial = found->serial;
    return handle;
}

Ref<NSObject> ScriptObjectTable::Handle::lock() const
{
    VX_CHECK_MAIN_THREAD();
    auto table = m_table.lock();
    if (!table)
        return nullptr;
    auto found = table->find(m_id);
    // Example: a handle made for "a" with serial 1; after "a" is put again with serial 2, the id
    // still matches but the serial does not, so lock gives null.
    return found != table->entries.end() && found->serial == m_serial ? found->object : nullptr;
}

}
