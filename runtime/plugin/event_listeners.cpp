/*
 * Keeps a plugin's event listeners as (event, callback id, frame) entries in one state that the
 * table owns and its sinks hold weakly, so a sink used after the table went sends nothing. A send
 * first checks for a repeat, then for listeners, builds one keep-callback success, turns it into
 * JSON once, and hands that text to each listener of the event. The plugin is held weakly in the
 * same state; delivery stops once it has gone. Closing a frame drops the entries filed under that
 * frame id.
 */
#include "runtime/plugin/event_listeners.h"

#include "platform/dispatch/main_thread_check.h"
#include "runtime/plugin/tg_plugin.h"

#include <algorithm>

namespace runtime {

// Owned through a shared_ptr by the table and reached through a weak_ptr by every sink it made.
struct EventListenersState {
    struct Entry {
        std::string event;
        EventListeners::Listener listener;
    };

    Weak<TGPlugin> plugin;
    EventListeners::Options options;
    // In the order of registration.
    std::vector<Entry> entries;
    // The last event that passed the repeat check; it starts empty and changes only while
    // dropRepeats is on, for names outside repeatsAllowed.
    std::string lastEvent;

    bool listensTo(std::string_view event) const
    {
        return std::any_of(entries.begin(), entries.end(), [&](Entry const& e) { return e.event == event; });
    }

    // Returns copies, so the caller can go on using them while the entries change.
    std::vector<EventListeners::Listener> listenersOf(std::string_view event) const
    {
        std::vector<EventListeners::Listener> found;
        for (auto const& entry : entries) {
            if (entry.event == event)
                found.push_back(entry.listener);
        }
        return found;
    }

    // Example with dropRepeats on and repeatsAllowed {"tick"}: "pause", "pause", "tick", "tick",
    // "play" gives false, true, false, false, false, and lastEvent ends as "play".
    bool isRepeat(std::string_view event)
    {
        if (!options.dropRepeats)
            return false;
        auto const& allowed = options.repeatsAllowed;
        if (std::find(allowed.begin(), allowed.end(), event) != allowed.end())
            return false;
        if (event == lastEvent)
            return true;
        lastEvent = std::string(event);
        return false;
    }

    // The listeners are read first: a page's answer can run code that changes them.
    std::size_t deliver(std::string_view event, std::string const& json)
    {
        auto const listeners = listenersOf(event);
        // With the plugin gone, nothing is delivered and 0 comes back, even when listeners exist.
        auto owner = plugin.lock();
        if (!owner)
            return 0;
        std::string const own = owner->JSFrameContextID();
        for (auto const& listener : listeners) {
            // A listener with no frame, or with the plugin's own frame, gets the callback without
            // a frame; any other listener names its frame.
            if (listener.frameID.empty() || listener.frameID == own)
                owner->toCallback(listener.callbackId, json);
            else
                owner->toCallback(listener.callbackId, json, listener.frameID);
        }
        // Counts every listener read at the start, with no check that a callback arrived.
        return listeners.size();
    }

    std::size_t sendEvent(std::string_view event, foundation::Value const& message)
    {
        // isRepeat runs first, so the event becomes the last one even when nobody listens; with
        // the operands swapped, an unheard event would not reset the repeat check.
        if (isRepeat(event) || !listensTo(event))
            return 0;
        // Built and serialized once for all listeners, marked to keep the callback as every event
        // send is.
        auto result = TMBPluginResult::resultWithStatus(TMBPluginResultStatusOK, message);
        result->setKeepCallback(true);
        return deliver(event, result->toJSONString());
    }
};

// Default options: every registration is kept and no repeats are dropped.
EventListeners::EventListeners(TGPlugin& owner)
    : EventListeners(owner, Options())
{
}

// The base constructor registers this table with the plugin's registry; the state keeps the plugin
// only weakly.
EventListeners::EventListeners(TGPlugin& owner, Options options)
    : FrameBoundTable(owner)
    , m_state(std::make_shared<EventListenersState>())
{
    m_state->plugin = Weak<TGPlugin>(&owner);
    m_state->options = std::move(options);
}

EventListeners::~EventListeners() = default;

void EventListeners::add(std::string event, std::string callbackId, std::string frameID)
{
    VX_CHECK_MAIN_THREAD();
    // With PerEvent::One every earlier listener of the event goes first, whatever its frame, so
    // the new one is the only one left.
    if (m_state->options.perEvent == PerEvent::One)
        remove(event);
    // Nothing stops duplicates: under Many, adding the same callback id twice files two entries,
    // and each send reaches it twice.
    m_state->entries.push_back({ std::move(event), { std::move(callbackId), std::move(frameID) } });
}

void EventListeners::remove(std::string_view event)
{
    VX_CHECK_MAIN_THREAD();
    std::erase_if(m_state->entries, [&](EventListenersState::Entry const& e) { return e.event == event; });
}

void EventListeners::remove(std::string_view event, std::string_view callbackId)
{
    VX_CHECK_MAIN_THREAD();
    std::erase_if(m_state->entries,
        [&](EventListenersState::Entry const& e) { return e.event == event && e.listener.callbackId == callbackId; });
}

void EventListeners::clear() { m_state->entries.clear(); }

bool EventListeners::listensTo(std::string_view event) const { return m_state->listensTo(event); }

std::vector<EventListeners::Listener> EventListeners::listenersOf(std::string_view event) const
{
    return m_state->listenersOf(event);
}

// Duplicate names are skipped by a linear search, so each event appears once, at the place of its
// first registration.
std::vector<std::string> EventListeners::events() const
{
    std::vector<std::string> events;
    for (auto const& entry : m_state->entries) {
        if (std::find(events.begin(), events.end(), entry.event) == events.end())
            events.push_back(entry.event);
    }
    return events;
}

bool EventListeners::empty() const { return m_state->entries.empty(); }

std::size_t EventListeners::send(std::string_view event, foundation::Value const& message)
{
    VX_CHECK_MAIN_THREAD();
    return m_state->sendEvent(event, message);
}

// This path skips isRepeat: it never drops the event and leaves lastEvent as it was. A null result
// reaches no one.
std::size_t EventListeners::send(std::string_view event, Ref<TMBPluginResult> const& result)
{
    VX_CHECK_MAIN_THREAD();
    if (!result || !m_state->listensTo(event))
        return 0;
    return m_state->deliver(event, result->toJSONString());
}

// The sink copies the weak plugin and takes a weak reference to the shared state.
EventSink EventListeners::sink() const { return EventSink(m_state->plugin, m_state); }

void EventListeners::closeFrame(std::string const& frameID)
{
    // Matches the frame id exactly: entries filed with an empty frame go only when the empty id is
    // closed.
    std::erase_if(m_state->entries, [&](EventListenersState::Entry const& e) { return e.listener.frameID == frameID; });
}

// The sink.

EventSink::EventSink(Weak<TGPlugin> plugin, std::weak_ptr<EventListenersState> listeners)
    : m_plugin(std::move(plugin))
    , m_listeners(std::move(listeners))
{
}

std::size_t EventSink::sendEvent(std::string_view event, foundation::Value const& message) const
{
    VX_CHECK_MAIN_THREAD();
    auto state = m_listeners.lock();
    // After the table went, the lock fails and the send reaches no one.
    return state ? state->sendEvent(event, message) : 0;
}

bool EventSink::listensTo(std::string_view event) const
{
    auto state = m_listeners.lock();
    return state && state->listensTo(event);
}

void EventSink::answer(std::string const& callbackId, Ref<TMBPluginResult> const& result) const
{
    // Two-argument toCallback, so the answer goes to the plugin's own frame, not to a listener's.
    if (auto plugin = m_plugin.lock())
        plugin->toCallback(callbackId, result);
}

void EventSink::answerError(std::string const& callbackId, std::int64_t code) const
{
    if (auto plugin = m_plugin.lock())
        plugin->toErrorCallback(callbackId, code);
}

std::string EventSink::errorText(std::int64_t code) const
{
    auto plugin = m_plugin.lock();
    return plugin ? plugin->errorMsgWithCode(code) : std::string();
}

}
