#pragma once

// The final HTTP response of a transfer: its status and header fields, and what the platform
// derives from them. Header names keep the case the server first wrote them in; a field the
// server repeated holds its values joined with ", ". Immutable once made; safe from any thread.

#include "platform/foundation/value.h"
#include "platform/objc/object.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class NSHTTPURLResponse : public NSObject {
    OBJC_CLASS(NSHTTPURLResponse, NSObject)
public:
    static Ref<NSHTTPURLResponse> create(long statusCode, foundation::Value::Dictionary headerFields);

    NSHTTPURLResponse() = default;

    long statusCode() const { return m_statusCode; }
    foundation::Value::Dictionary const& allHeaderFields() const { return m_headerFields; }
    // Names compare ignoring ASCII case.
    std::optional<std::string> valueForHTTPHeaderField(std::string_view name) const;
    // Content-Length when the body is not sent in chunks; -1 when the length is not stated.
    std::int64_t expectedContentLength() const;
    // The charset parameter of Content-Type as the server wrote it, unquoted.
    std::optional<std::string> textEncodingName() const;

    // The platform's short lower-case text for a status code ("not found"); codes it does not
    // know get the text of their class ("client error").
    static std::string localizedStringForStatusCode(long statusCode);

private:
    long m_statusCode { 0 };
    foundation::Value::Dictionary m_headerFields;
};
