/*
 * Builds immutable HTTP response objects and derives values from their header fields: the declared
 * body length, the charset of Content-Type, and a short text for a status code. Every derived
 * value is read through valueForHTTPHeaderField, so all lookups share one name comparison.
 */
#include "runtime/net/ns_http_url_response.h"

#include "platform/objc/class_builder.h"
#include "runtime/net/http_header_fields.h"
#include "platform/foundation/ascii_text.h"

#include <charconv>
#include <utility>

OBJC_DEFINE_CLASS(NSHTTPURLResponse)

namespace {

struct StatusText {
    long code;
    char const* text;
};

// Searched for the exact code before the class fallback is used; a code absent here, such as 418,
// gets its class text instead.
constexpr StatusText kStatusTexts[] = {
    { 100, "continue" }, { 101, "switching protocols" },
    { 200, "no error" }, { 201, "created" }, { 202, "accepted" }, { 203, "non-authoritative information" },
    { 204, "no content" }, { 205, "reset content" }, { 206, "partial content" },
    { 300, "multiple choices" }, { 301, "moved permanently" }, { 302, "found" }, { 303, "see other" },
    { 304, "not modified" }, { 305, "needs proxy" }, { 307, "temporarily redirected" },
    { 400, "bad request" }, { 401, "unauthorized" }, { 402, "payment required" }, { 403, "forbidden" },
    { 404, "not found" }, { 405, "method not allowed" }, { 406, "unacceptable" },
    { 407, "proxy authentication required" }, { 408, "request timed out" }, { 409, "conflict" },
    { 410, "no longer exists" }, { 411, "length required" }, { 412, "precondition failed" },
    { 413, "request too large" }, { 414, "requested URL too long" }, { 415, "unsupported media type" },
    { 416, "requested range not satisfiable" }, { 417, "expectation failed" },
    { 500, "internal server error" }, { 501, "unimplemented" }, { 502, "bad gateway" },
    { 503, "service unavailable" }, { 504, "gateway timed out" }, { 505, "unsupported version" },
};

// Indexed by the first digit of the code minus one: 1xx is entry 0 and 5xx is entry 4.
constexpr char const* kClassTexts[] = { "informational", "success", "redirected", "client error", "server error" };

}

Ref<NSHTTPURLResponse> NSHTTPURLResponse::create(long statusCode, foundation::Value::Dictionary headerFields)
{
    auto response = objc::make<NSHTTPURLResponse>();
    response->m_statusCode = statusCode;
    response->m_headerFields = std::move(headerFields);
    return response;
}

std::optional<std::string> NSHTTPURLResponse::valueForHTTPHeaderField(std::string_view name) const
{
    if (auto const* field = findHeaderField(m_headerFields, name))
        return field->second.asString();
    return std::nullopt;
}

std::int64_t NSHTTPURLResponse::expectedContentLength() const
{
    auto length = valueForHTTPHeaderField("Content-Length");
    // A Transfer-Encoding field of any value makes the length unknown, even when Content-Length is
    // present.
    if (!length || valueForHTTPHeaderField("Transfer-Encoding"))
        return -1;
    auto text = foundation::trimmedAsciiSpace(*length);
    std::int64_t value = -1;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole trimmed text must be digits that fit in int64. " 42 " gives 42, while "42abc",
    // "-5", an empty value or one that overflows all give -1.
    return error == std::errc() && end == text.data() + text.size() && value >= 0 ? value : -1;
}

std::optional<std::string> NSHTTPURLResponse::textEncodingName() const
{
    auto contentType = valueForHTTPHeaderField("Content-Type");
    if (!contentType)
        return std::nullopt;
    std::string_view rest(*contentType);
    // Each turn steps past the next ';' and looks at the parameter up to the following one, and
    // the first charset parameter wins. For text/html; charset="UTF-8" the value is trimmed and
    // unquoted to UTF-8.
    for (auto semicolon = rest.find(';'); semicolon != std::string_view::npos; semicolon = rest.find(';')) {
        rest.remove_prefix(semicolon + 1);
        auto parameter = rest.substr(0, rest.find(';'));
        auto equals = parameter.find('=');
        // Parameters without '=' or with another name are skipped. The name is trimmed and
        // compared ignoring ASCII case, so " Charset =x" counts.
        if (equals == std::string_view::npos
            || !foundation::equalsIgnoringAsciiCase(foundation::trimmedAsciiSpace(parameter.substr(0, equals)), "charset"))
            continue;
        auto value = foundation::trimmedAsciiSpace(parameter.substr(equals + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return std::string(value);
    }
    return std::nullopt;
}

std::string NSHTTPURLResponse::localizedStringForStatusCode(long statusCode)
{
    for (auto const& entry : kStatusTexts) {
        if (entry.code == statusCode)
            return entry.text;
    }
    // Unknown codes from 100 to 599 take their class text: 418 / 100 - 1 = 3 gives "client error".
    // Any code outside that range also gets "server error".
    if (statusCode >= 100 && statusCode < 600)
        return kClassTexts[statusCode / 100 - 1];
    return "server error";
}
