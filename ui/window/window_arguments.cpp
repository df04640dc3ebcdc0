/*
 * Unboxes a window action's argument once, keeping it whole and behind a reader, and holds the id
 * check and the millisecond-to-second conversion that window actions share.
 */
#include "ui/window/window_arguments.h"

#include "platform/foundation/boxing.h"
#include "runtime/web/script_text.h"

#include <cstdlib>

namespace ui {

WindowArguments::WindowArguments(Ref<NSObject> const& boxed)
    : m_value(foundation::unbox(boxed))
    , m_all(m_value)
{
}

bool isAmbiguousId(foundation::Value const& id) { return id.isString() && !runtime::isFaithfulScriptText(id.asString()); }

// Numbers and accepted strings are both divided by 1000: 250 gives 0.25, and the string "250ms"
// also gives 0.25 because strtof reads only its leading number.
std::optional<float> secondsFromMilliseconds(foundation::Value const& value, bool acceptStrings)
{
    if (value.isNumber())
        return static_cast<float>(value.asDouble()) / 1000.0f;
    if (acceptStrings && value.isString())
        return std::strtof(value.asString().c_str(), nullptr) / 1000.0f;
    return std::nullopt;
}

}
