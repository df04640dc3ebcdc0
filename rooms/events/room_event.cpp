/*
 * Builds a global event's data array from optional values and fires it through the given module.
 */
#include "rooms/events/room_event.h"

#include "runtime/page/qn_kavo_module.h"

namespace rooms {

foundation::Value::Array eventData(std::vector<EventValue> const& values)
{
    foundation::Value::Array data;
    for (auto const& value : values) {
        // The first absent value ends the list: {1, nullopt, 3} gives [1].
        if (!value)
            break;
        data.push_back(*value);
    }
    return data;
}

void sendEvent(QNKavoModule const& module, std::string const& name, std::vector<EventValue> const& values)
{
    module.fireGlobalEvent(name, eventData(values));
}

}
