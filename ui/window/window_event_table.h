#pragma once

// The window events pages can listen to: each event's name, the runtime notifications that
// raise it, how it is delivered and what it carries ("args"). Built once, never changed; the
// handler of an event is the one named "handleWebviewEvent_<name>:".
//
// Deliveries: Common, the notification's object is the frame; Progress, the object is [frame,
// progress]; Group, the user info names the group ("id") and the page ("page"); SearchInput, the
// object is a dictionary naming the window ("NwindowId").

#include "platform/foundation/value.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TMBCoreAppFrame;
namespace foundation {
struct NSNotification;
}

namespace ui {

enum class WindowEventDelivery { Common, Progress, Group, SearchInput };

struct WindowEvent {
    // Makes "args" from the frame that had the event (null for the group delivery) and the
    // notification; nullopt leaves "args" out.
    using Payload = std::optional<foundation::Value> (*)(TMBCoreAppFrame const* frame, foundation::NSNotification const&);

    std::string_view name;
    std::vector<std::string_view> notifications;
    WindowEventDelivery delivery;
    Payload payload;

    std::string handlerName() const { return "handleWebviewEvent_" + std::string(name) + ":"; }
};

// "kWindowEventTable", in its order.
std::vector<WindowEvent> const& windowEventTable();
// Null for a name outside the table.
WindowEvent const* windowEventNamed(std::string_view name);
// "kWindowKeyEventNames".
std::array<std::string_view, 1> const& windowKeyEventNames();
bool isWindowKeyEventName(std::string_view name);

}
