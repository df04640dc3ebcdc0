#pragma once

// Reading the arguments of window actions. Each action gets P, boxed: [target id, [the action's
// own arguments]], read through the kit's reader (runtime/plugin/call_arguments.h).

#include "platform/foundation/value.h"
#include "platform/objc/object.h"
#include "runtime/plugin/call_arguments.h"

#include <optional>

namespace ui {

// P unboxed. Anything but an array reads as an empty one.
class WindowArguments {
public:
    explicit WindowArguments(Ref<NSObject> const& boxed);
    WindowArguments(WindowArguments const&) = delete;
    WindowArguments& operator=(WindowArguments const&) = delete;

    // P as it came, for what hands it on whole.
    foundation::Value const& value() const { return m_value; }
    runtime::CallArguments const& all() const { return m_all; }
    std::size_t count() const { return m_all.count(); }
    // P[0]: a window, group or view id (lookups take strings only); null when missing.
    foundation::Value const& target() const { return m_all[0]; }
    // P[1], read as arguments of its own.
    runtime::CallArguments own() const { return m_all.array(1); }

private:
    foundation::Value m_value;
    runtime::CallArguments m_all;
};

// An id a page gave that may stand for more than one of its strings (runtime/web/script_text.h):
// it names no window, group or view, so none is made under it.
bool isAmbiguousId(foundation::Value const& id);

// A duration in milliseconds as seconds, in single precision as the animator takes it. Strings
// count only when `acceptStrings` (their leading number, 0 when there is none).
std::optional<float> secondsFromMilliseconds(foundation::Value const& value, bool acceptStrings);

}
