#pragma once

// What a plugin hands one of its objects (a player, a recorder) to report through, in place of
// the plugin itself: events to the listeners the object's pages registered, and answers to a
// callback of the plugin's own frame. It holds the plugin and the listeners weakly, so a report
// after either went goes nowhere; a sink made by default goes nowhere too.
//
// Threading: main thread only.

#include "platform/foundation/value.h"
#include "platform/objc/object.h"
#include "platform/objc/weak.h"
#include "runtime/plugin/tmb_plugin_result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TGPlugin;

namespace runtime {

struct EventListenersState;

class EventSink {
public:
    EventSink() = default;

    // A keep-callback success with the message to each listener of the event (event_listeners.h);
    // answers how many it reached.
    std::size_t sendEvent(std::string_view event, foundation::Value const& message) const;
    bool listensTo(std::string_view event) const;
    // To a callback of the plugin's own frame.
    void answer(std::string const& callbackId, Ref<TMBPluginResult> const& result) const;
    // An error result with the plugin's text for the code (errorMsgWithCode:).
    void answerError(std::string const& callbackId, std::int64_t code) const;
    // The plugin's text for an error code; empty once the plugin went.
    std::string errorText(std::int64_t code) const;

private:
    friend class EventListeners;
    EventSink(Weak<TGPlugin> plugin, std::weak_ptr<EventListenersState> listeners);

    Weak<TGPlugin> m_plugin;
    std::weak_ptr<EventListenersState> m_listeners;
};

}
