/*
 * Parses type encodings by recursive descent over a string_view cursor that each helper advances
 * past what it consumes. parseType reads qualifiers and one type code, recursing for pointees,
 * array elements and aggregate members, and builds a canonical text without qualifiers, offsets or
 * names; parseTypes repeats it over a whole method encoding, skipping the offset after each type.
 * A thread-local depth counter bounds the recursion.
 */
#include "platform/objc/encoding.h"

#include <cctype>
#include <string_view>

namespace objc {

namespace {

constexpr std::string_view qualifierCodes = "rnNoORVA";
// Codes that stand alone; '@', '^', '[', 'b', '{' and '(' take further characters and are handled
// in parseType.
constexpr std::string_view scalarCodes = "cCsSiIlLqQfdBDv*#:?";

bool startsWithDigit(std::string_view s) { return !s.empty() && std::isdigit(static_cast<unsigned char>(s.front())); }

// Reads a decimal run, e.g. "24@" gives 24 and leaves "@"; with no digits it gives 0 and consumes
// nothing.
std::size_t readNumber(std::string_view& cursor)
{
    std::size_t value = 0;
    while (startsWithDigit(cursor)) {
        value = value * 10 + static_cast<std::size_t>(cursor.front() - '0');
        cursor.remove_prefix(1);
    }
    return value;
}

// Offsets may be signed, as in "-8"; a sign with no digits after it is still consumed.
void skipOffset(std::string_view& cursor)
{
    if (!cursor.empty() && (cursor.front() == '+' || cursor.front() == '-'))
        cursor.remove_prefix(1);
    readNumber(cursor);
}

// Skips a quoted name; false when the closing quote is missing.
bool readQuoted(std::string_view& cursor, std::string* out)
{
    auto end = cursor.find('"', 1);
    if (end == std::string_view::npos)
        return false;
    if (out)
        *out = std::string(cursor.substr(1, end - 1));
    cursor.remove_prefix(end + 1);
    return true;
}

// "@?<v@?i>": the extended block signature adds nothing to the ABI.
bool skipAngleGroup(std::string_view& cursor)
{
    int depth = 0;
    // Counts nested brackets, so "<v@?<i>>" is skipped whole; an unbalanced group fails and leaves
    // the cursor unchanged.
    for (std::size_t i = 0; i < cursor.size(); ++i) {
        if (cursor[i] == '<')
            ++depth;
        else if (cursor[i] == '>' && --depth == 0) {
            cursor.remove_prefix(i + 1);
            return true;
        }
    }
    return false;
}

std::optional<EncodedType> parseAggregate(std::string_view& cursor, EncodedType type)
{
    // The name ends at '=' when members follow or at the closer when opaque, e.g. "{S}" gives name
    // "S" and no members.
    char close = type.code == '{' ? '}' : ')';
    cursor.remove_prefix(1);
    auto nameEnd = cursor.find_first_of(std::string_view(close == '}' ? "=}" : "=)"));
    if (nameEnd == std::string_view::npos)
        return std::nullopt;
    type.name = std::string(cursor.substr(0, nameEnd));
    // Brackets or quotes in the name mean the '=' found belongs to a nested type, e.g. "{A{B=i}}"
    // gives "A{B", so it is refused.
    if (type.name.find_first_of("{}()[]\"") != std::string::npos)
        return std::nullopt;
    bool hasMembers = cursor[nameEnd] == '=';
    cursor.remove_prefix(nameEnd + 1);
    type.text += type.name;
    if (hasMembers) {
        type.text += '=';
        while (!cursor.empty() && cursor.front() != close) {
            if (cursor.front() == '"' && !readQuoted(cursor, nullptr))
                return std::nullopt;
            auto member = parseType(cursor);
            if (!member)
                return std::nullopt;
            type.text += member->text;
            type.members.push_back(std::move(*member));
        }
        if (cursor.empty())
            return std::nullopt;
        cursor.remove_prefix(1);
    }
    type.text += close;
    return type;
}

}

namespace {

// Each level of nesting is a frame of the parser: deeper than any real type is refused, not
// followed until the stack runs out.
constexpr int kMaxNesting = 64;
// Per thread, so parses on different threads each get the full depth.
thread_local int nesting = 0;

struct NestingLevel {
    NestingLevel() { ++nesting; }
    ~NestingLevel() { --nesting; }
    NestingLevel(NestingLevel const&) = delete;
    NestingLevel& operator=(NestingLevel const&) = delete;
};

}

std::optional<EncodedType> parseType(std::string_view& cursor)
{
    // The guard's destructor undoes the count on every return path, failures included.
    NestingLevel level;
    // E.g. 64 '^' followed by 'i' is refused, since the 'i' is parsed at depth 65.
    if (nesting > kMaxNesting)
        return std::nullopt;
    EncodedType type;
    while (!cursor.empty() && qualifierCodes.find(cursor.front()) != std::string_view::npos) {
        type.qualifiers += cursor.front();
        cursor.remove_prefix(1);
    }
    if (cursor.empty())
        return std::nullopt;
    type.code = cursor.front();
    // The canonical text always starts with the code.
    type.text.push_back(type.code);
    switch (type.code) {
    case '@':
        cursor.remove_prefix(1);
        // "@?" is a block; the class of @"Name" goes to name, not the text, so object types have
        // the text "@" or "@?".
        if (!cursor.empty() && cursor.front() == '?') {
            cursor.remove_prefix(1);
            type.text += '?';
            if (!cursor.empty() && cursor.front() == '<' && !skipAngleGroup(cursor))
                return std::nullopt;
        } else if (!cursor.empty() && cursor.front() == '"' && !readQuoted(cursor, &type.name)) {
            return std::nullopt;
        }
        return type;
    case '^': {
        cursor.remove_prefix(1);
        auto pointee = parseType(cursor);
        if (!pointee)
            return std::nullopt;
        type.text += pointee->text;
        type.members.push_back(std::move(*pointee));
        return type;
    }
    case '[': {
        cursor.remove_prefix(1);
        // An array needs its length first, e.g. "[4i]" gives count 4, element 'i' and text "[4i]".
        if (!startsWithDigit(cursor))
            return std::nullopt;
        type.count = readNumber(cursor);
        auto element = parseType(cursor);
        if (!element || cursor.empty() || cursor.front() != ']')
            return std::nullopt;
        cursor.remove_prefix(1);
        type.text += std::to_string(type.count);
        type.text += element->text;
        type.text += ']';
        type.members.push_back(std::move(*element));
        return type;
    }
    // A bit field keeps only its width, e.g. "b3" has count 3 and text "b3".
    case 'b':
        cursor.remove_prefix(1);
        if (!startsWithDigit(cursor))
            return std::nullopt;
        type.count = readNumber(cursor);
        type.text += std::to_string(type.count);
        return type;
    case '{':
    case '(':
        return parseAggregate(cursor, std::move(type));
    default:
        if (scalarCodes.find(type.code) == std::string_view::npos)
            return std::nullopt;
        cursor.remove_prefix(1);
        return type;
    }
}

std::optional<std::vector<EncodedType>> parseTypes(std::string_view encoding)
{
    std::vector<EncodedType> types;
    // Offsets follow each type, e.g. "v24@0:8" yields v, @ and :.
    while (!encoding.empty()) {
        auto type = parseType(encoding);
        if (!type)
            return std::nullopt;
        types.push_back(std::move(*type));
        skipOffset(encoding);
    }
    if (types.empty())
        return std::nullopt;
    return types;
}

std::string abiTypes(std::string_view encoding)
{
    auto types = parseTypes(encoding);
    if (!types)
        return {};
    std::string text;
    for (auto const& type : *types)
        text += type.text;
    return text;
}

}
