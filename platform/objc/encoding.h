#pragma once

// Parser for type encodings: "v24@0:8@16", "{CGRect={CGPoint=dd}{CGSize=dd}}", "r^{S=i}",
// "@\"NSString\"", "@?", "[4i]", "(U=if)", "b3". Qualifiers (r n N o O R V A) and offsets are
// read and dropped from the canonical text.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace objc {

struct EncodedType {
    // Leading code: a scalar code, '@' (objects and blocks), '#', ':', '*', '^', '[', '{',
    // '(', 'b' or 'v'.
    char code { 0 };
    std::string qualifiers;
    // Struct or union tag, or the class in @"Name".
    std::string name;
    // Struct and union members; the pointee of '^'; the element of '['.
    std::vector<EncodedType> members;
    // Array length or bit-field width.
    std::size_t count { 0 };
    // Without qualifiers, offsets, class names or field names: what decides the ABI.
    std::string text;

    bool isObject() const { return code == '@' || code == '#'; }
    bool isBlock() const { return text == "@?"; }
};

// One type from the front of `cursor` (qualifiers included), advancing past it; nullopt
// when malformed or nested more than 64 deep.
std::optional<EncodedType> parseType(std::string_view& cursor);

// Every type of a method or block encoding, return type first, offsets skipped.
std::optional<std::vector<EncodedType>> parseTypes(std::string_view encoding);

// The canonical text of every type, concatenated; empty when the encoding does not parse.
std::string abiTypes(std::string_view encoding);

}
