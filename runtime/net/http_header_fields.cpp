/*
 * Finds a header field by a linear scan, taking the first entry whose name matches ignoring ASCII
 * case.
 */
#include "runtime/net/http_header_fields.h"

#include "platform/foundation/ascii_text.h"

foundation::Value::Dictionary::Entry const* findHeaderField(foundation::Value::Dictionary const& fields, std::string_view name)
{
    for (auto const& entry : fields) {
        if (foundation::equalsIgnoringAsciiCase(entry.first, name))
            return &entry;
    }
    return nullptr;
}
