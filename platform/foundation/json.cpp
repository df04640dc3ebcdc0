/*
 * Converts JSON text to Value and back with nlohmann's ordered_json. parseJson first repairs its
 * input: invalid UTF-8 is replaced, then lone surrogate escapes are rewritten. It then feeds the
 * text to the library's SAX parser, whose events ValueBuilder assembles into a Value while
 * enforcing the depth limit. Writing goes the other way: toJson builds an ordered_json tree, and
 * dump() serialises it with invalid UTF-8 replaced rather than thrown on.
 */
#include "platform/foundation/json.h"

#include "platform/foundation/hex_digit.h"
#include "platform/foundation/utf8.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace foundation {

namespace {

using Json = nlohmann::ordered_json;

Error jsonError(std::int64_t code, std::string message)
{
    return Error { kJsonErrorDomain, code, std::move(message) };
}

// Builds the Value straight from the parser's events, without an intermediate document.
class ValueBuilder {
public:
    bool null() { return add(Value()); }
    bool boolean(bool b) { return add(b); }
    bool number_integer(Json::number_integer_t n) { return add(n); }
    bool number_unsigned(Json::number_unsigned_t n) { return add(n); }
    bool number_float(Json::number_float_t d, Json::string_t const&) { return add(d); }
    // The parser's string buffer is moved into the Value rather than copied.
    bool string(Json::string_t& text) { return add(std::move(text)); }
    bool binary(Json::binary_t& bytes) { return add(Value::Bytes(bytes.begin(), bytes.end())); }
    bool start_object(std::size_t) { return open(Value::Dictionary()); }
    // The parser reports a key only inside an object, so m_open has an entry here; the key waits
    // in that container until add() pairs it with the next value.
    bool key(Json::string_t& key)
    {
        m_open.back().key = std::move(key);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Value::Array()); }
    bool end_array() { return close(); }
    // Returning false stops the SAX parse; result() then answers the recorded error.
    bool parse_error(std::size_t, std::string const&, nlohmann::detail::exception const& failure)
    {
        // Drop the library's "[json.exception.parse_error.101] " tag.
        std::string_view message = failure.what();
        if (auto tagEnd = message.find("] "); message.starts_with('[') && tagEnd != message.npos)
            message.remove_prefix(tagEnd + 2);
        m_error = jsonError(kJsonSyntaxError, std::string(message));
        return false;
    }

    // The recorded error wins over any partly built value. The method is rvalue-qualified because
    // it moves the result out.
    ErrorOr<Value> result() &&
    {
        if (m_error)
            return std::move(*m_error);
        return std::move(m_result);
    }

private:
    // One entry per array or dictionary still open; the back entry is the innermost one.
    struct Container {
        std::variant<Value::Array, Value::Dictionary> items;
        std::string key; // of the next dictionary item
    };

    bool open(std::variant<Value::Array, Value::Dictionary> items)
    {
        // With 512 containers already open, the 513th is refused; the error is recorded and
        // parsing stops.
        if (m_open.size() == kJsonMaxDepth) {
            m_error = jsonError(kJsonTooDeep, "nesting deeper than " + std::to_string(kJsonMaxDepth) + " levels");
            return false;
        }
        m_open.push_back({ std::move(items), {} });
        return true;
    }

    bool close()
    {
        // The items are moved out before pop_back destroys the Container that holds them.
        auto finished = std::move(m_open.back().items);
        m_open.pop_back();
        // The finished container becomes one value of its parent, or the top-level result when
        // nothing else is open.
        return add(std::visit([](auto& items) { return Value(std::move(items)); }, finished));
    }

    bool add(Value value)
    {
        // An empty stack means this value stands alone as the whole document.
        if (m_open.empty()) {
            m_result = std::move(value);
            return true;
        }
        auto& container = m_open.back();
        if (auto* array = std::get_if<Value::Array>(&container.items))
            array->push_back(std::move(value));
        else
            std::get<Value::Dictionary>(container.items).set(std::move(container.key), std::move(value));
        return true;
    }

    std::vector<Container> m_open;
    Value m_result;
    std::optional<Error> m_error;
};

// Reads exactly four hex digits starting at `at`, for example "00e9" gives 0x00E9. It answers
// nothing when fewer than four characters remain or any of them is not hex.
std::optional<std::uint16_t> hexUnit(std::string_view text, std::size_t at)
{
    if (at + 4 > text.size())
        return std::nullopt;
    std::uint16_t unit = 0;
    for (char c : text.substr(at, 4)) {
        int digit = hexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        // Four hex digits at most reach 0xFFFF, so the value fits in 16 bits.
        unit = static_cast<std::uint16_t>(unit * 16 + digit);
    }
    return unit;
}

// A missing unit counts as neither a high nor a low surrogate.
bool isHighSurrogate(std::optional<std::uint16_t> unit) { return unit && *unit >= 0xD800 && *unit <= 0xDBFF; }
bool isLowSurrogate(std::optional<std::uint16_t> unit) { return unit && *unit >= 0xDC00 && *unit <= 0xDFFF; }

// A script engine may send a string cut inside a surrogate pair; the parser refuses unpaired
// surrogate escapes, so they are rewritten to U+FFFD like any other broken character.
// Nothing when the text has none.
std::optional<std::string> withoutLoneSurrogateEscapes(std::string_view text)
{
    // This stays empty until the first lone surrogate, so clean text is never copied.
    std::optional<std::string> repaired;
    // The index of the first character not yet appended to `repaired`.
    std::size_t copied = 0;
    // Toggles on each unescaped quote; escaped quotes are stepped over at the end of the loop and
    // never reach this test.
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"')
            inString = !inString;
        if (!inString || c != '\\')
            continue;
        if (i + 1 < text.size() && text[i + 1] == 'u') {
            auto unit = hexUnit(text, i + 2);
            // The high-surrogate test runs first and proves i + 6 <= size, so substr cannot throw.
            if (isHighSurrogate(unit) && text.substr(i + 6, 2) == "\\u" && isLowSurrogate(hexUnit(text, i + 8))) {
                // Together with the loop's ++i, this skips both six-character escapes of a valid
                // pair.
                i += 11;
                continue;
            }
            if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
                if (!repaired)
                    repaired.emplace();
                repaired->append(text.substr(copied, i - copied)).append("\\uFFFD");
                copied = i + 6;
                i += 5;
                continue;
            }
        }
        ++i; // the escaped character, which may be a quote
    }
    // The text after the last replacement is appended.
    if (repaired)
        repaired->append(text.substr(copied));
    return repaired;
}

Json toJson(Value const& value)
{
    switch (value.type()) {
    case Value::Type::Null: return nullptr;
    case Value::Type::Bool: return value.asBool();
    case Value::Type::Int: return value.asInt();
    case Value::Type::Double: return value.asDouble();
    case Value::Type::String: return value.asString();
    // Bytes are copied into a string unchanged; dump() later replaces any invalid UTF-8 in them.
    case Value::Type::Bytes: {
        auto const& bytes = value.asBytes();
        return std::string(bytes.begin(), bytes.end());
    }
    case Value::Type::Array: {
        auto json = Json::array();
        auto& items = json.get_ref<Json::array_t&>();
        // Reserving the size up front avoids regrowth while the items are pushed.
        items.reserve(value.size());
        for (auto const& item : value.asArray())
            items.push_back(toJson(item));
        return json;
    }
    case Value::Type::Dictionary: {
        auto json = Json::object();
        // Keys are unique already, so entries go straight onto the underlying vector instead
        // of through the ordered map's linear duplicate search.
        auto& entries = static_cast<Json::object_t::Container&>(json.get_ref<Json::object_t&>());
        entries.reserve(value.size());
        for (auto const& [key, item] : value.asDictionary())
            entries.emplace_back(key, toJson(item));
        return json;
    }
    }
    // Reached only for a type value that no case names; such a value is written as null.
    return nullptr;
}

}

ErrorOr<Value> parseJson(std::string_view text)
{
    // Owns the repaired text that `text` points into, for as long as parsing needs it.
    std::string repaired;
    if (!isValidUtf8(text)) {
        repaired = toValidUtf8(text);
        text = repaired;
    }
    // `rewritten` is built before `repaired` is overwritten, so moving it over the buffer `text`
    // still points at is fine, and `text` is repointed at once.
    if (auto rewritten = withoutLoneSurrogateEscapes(text)) {
        repaired = std::move(*rewritten);
        text = repaired;
    }
    ValueBuilder builder;
    // The parser's boolean result is not used; any failure is recorded in the builder by
    // parse_error or open.
    Json::sax_parse(text.data(), text.data() + text.size(), &builder);
    return std::move(builder).result();
}

std::string writeJson(Value const& value)
{
    // An indent of -1 gives compact output. Passing false for ensure_ascii keeps non-ASCII text as
    // UTF-8. The replace handler turns invalid UTF-8 into U+FFFD instead of throwing.
    return toJson(value).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string writePrettyJson(Value const& value)
{
    // An indent of 2 puts one entry per line, two spaces deeper per level.
    return toJson(value).dump(2, ' ', false, Json::error_handler_t::replace);
}

}
