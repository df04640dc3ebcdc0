#pragma once

// The listeners pages registered with a plugin or one of its objects: per event name, the
// callback ids, each with the frame that registered it. An event goes to each listener as a
// keep-callback success in that listener's frame; a frame's listeners go when it starts closing.
//
//   EventListeners m_listeners { *this, { .perEvent = EventListeners::PerEvent::One } };
//   m_listeners.add("play", callbackId, method->htmlID());
//   m_listeners.send("play", Value::Dictionary {});
//
// Options: PerEvent::One keeps the latest registration of an event only (a new one replaces
// it); Many keeps them all, in order. dropRepeats drops an event equal to the last one sent
// (whether anyone heard it or not), except the names in repeatsAllowed, which neither are
// dropped nor count as the last one.
//
// Threading: main thread only. Lifetime: wherever it lives, the table registers with the plugin
// it was made for (frame_bound_table.h); it holds the plugin weakly, and sends nothing once the
// plugin went.

#include "platform/foundation/value.h"
#include "runtime/plugin/event_sink.h"
#include "runtime/plugin/frame_bound_table.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace runtime {

class EventListeners final : public FrameBoundTable {
public:
    enum class PerEvent { Many, One };
    struct Options {
        PerEvent perEvent = PerEvent::Many;
        bool dropRepeats = false;
        std::vector<std::string> repeatsAllowed {};
    };
    struct Listener {
        std::string callbackId;
        std::string frameID;
        bool operator==(Listener const&) const = default;
    };

    explicit EventListeners(TGPlugin& owner);
    EventListeners(TGPlugin& owner, Options options);
    ~EventListeners() override;

    void add(std::string event, std::string callbackId, std::string frameID);
    // Every listener of the event.
    void remove(std::string_view event);
    // The listeners of the event under the callback id.
    void remove(std::string_view event, std::string_view callbackId);
    void clear();

    bool listensTo(std::string_view event) const;
    std::vector<Listener> listenersOf(std::string_view event) const;
    // The events with listeners, in the order of their first registration.
    std::vector<std::string> events() const;
    bool empty() const;

    // A keep-callback success with the message to each listener of the event; answers how
    // many it reached (none when the event was dropped as a repeat).
    std::size_t send(std::string_view event, foundation::Value const& message);
    // Any result, to each listener of the event (not filtered for repeats).
    std::size_t send(std::string_view event, Ref<TMBPluginResult> const& result);
    // What the table's objects report through.
    EventSink sink() const;

    void closeFrame(std::string const& frameID) override;

private:
    std::shared_ptr<EventListenersState> m_state;
};

}
