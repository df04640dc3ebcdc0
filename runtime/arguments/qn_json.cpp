/*
 * Thin wrappers over the platform JSON reader and writer; a failed parse becomes nullopt, dropping
 * its error.
 */
#include "runtime/arguments/qn_json.h"

#include "platform/foundation/json.h"

namespace runtime {

std::optional<foundation::Value> qn_JSONValue(std::string_view text)
{
    auto parsed = foundation::parseJson(text);
    if (!parsed)
        return std::nullopt;
    return std::move(parsed.value());
}

std::string qn_JSONFragment(foundation::Value const& value) { return foundation::writeJson(value); }

}
