#pragma once

// The event operation of the rooms and music modules ("sendEvent:"): an event name and a list
// of values that ends at the first absent one (nullopt), so every value after it is dropped too;
// the page gets the global event {"data": [values...]} of the module's page instance.
//
// Threading: any thread. An event sent from another thread reaches the page through the
// instance's thread-safe global events, on the main thread and in the order sent; nothing
// reaches a page whose instance is gone.

#include "platform/foundation/value.h"

#include <optional>
#include <string>
#include <vector>

class QNKavoModule;

namespace rooms {

using EventValue = std::optional<foundation::Value>;

// The values up to the first absent one.
foundation::Value::Array eventData(std::vector<EventValue> const& values);
void sendEvent(QNKavoModule const& module, std::string const& name, std::vector<EventValue> const& values);

}
