/*
 * Reads property lists into Values and writes Values back, through the plist library. Reading
 * first screens binary lists for NUL-bearing dictionary keys with binaryListToRefuse. The library
 * then parses the bytes into a node tree owned by a Node, and toValue converts that tree
 * recursively. Writing checks hasPlistForm, builds a node tree with toNode and has the library
 * serialise it to XML or binary; the output is copied into bytes before the library's buffer is
 * freed.
 */
#include "platform/foundation/plist.h"

#include "platform/foundation/file_error.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/utf8.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>
#include <plist/plist.h>

namespace foundation {
namespace {

// Property-list dates count from 2001-01-01.
constexpr double referenceDateSince1970 = 978307200.0;

// Lets unique_ptr free a library node with plist_free, so a tree is released on every return path.
struct PlistFree {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using Node = std::unique_ptr<void, PlistFree>;

Error corrupt()
{
    return { NSCocoaErrorDomain, NSPropertyListReadCorruptError,
             "The data couldn\u2019t be read because it isn\u2019t in the correct format." };
}

Error invalid()
{
    return { NSCocoaErrorDomain, NSPropertyListWriteInvalidError, "Property list invalid for format" };
}

// Converts one node and, for arrays and dictionaries, its children depth first; a node type not
// handled here reads as the default Value.
Value toValue(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: return plist_bool_val_is_true(node) != 0;
    case PLIST_UINT: {
        std::uint64_t n = 0;
        plist_get_uint_val(node, &n);
        // Negative integers are kept in two's complement.
        return static_cast<std::int64_t>(n);
    }
    case PLIST_UID: {
        std::uint64_t n = 0;
        plist_get_uid_val(node, &n);
        return n;
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        return d;
    }
    case PLIST_DATE: {
        std::int32_t seconds = 0, microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        // A stored 0 seconds and 500000 microseconds gives 978307200.5, half a second past the
        // reference date, counted in seconds since 1970.
        return referenceDateSince1970 + seconds + microseconds / 1e6;
    }
    case PLIST_STRING:
    case PLIST_KEY: {
        std::uint64_t length = 0;
        char const* text = plist_get_string_ptr(node, &length);
        return toValidUtf8(std::string_view(text ? text : "", text ? length : 0));
    }
    case PLIST_DATA: {
        std::uint64_t length = 0;
        auto const* data = reinterpret_cast<std::uint8_t const*>(plist_get_data_ptr(node, &length));
        return Value::Bytes(data, data + length);
    }
    case PLIST_ARRAY: {
        Value::Array items;
        for (std::uint32_t i = 0, n = plist_array_get_size(node); i < n; ++i)
            items.push_back(toValue(plist_array_get_item(node, i)));
        return items;
    }
    case PLIST_DICT: {
        Value::Dictionary entries;
        // The loop frees each key it is handed once it has been copied, and frees the iterator
        // after the loop; a null item marks the end.
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        for (;;) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, iter, &key, &item);
            if (!item) {
                std::free(key);
                break;
            }
            entries.set(toValidUtf8(key ? key : ""), toValue(item));
            std::free(key);
        }
        std::free(iter);
        return entries;
    }
    default: return {};
    }
}

// The library aborts the process when asked for a dictionary key that holds a NUL (a binary list
// can say so; XML cannot), so such a list is refused before it is read. A binary list ends in a
// 32-byte trailer (offset and reference widths, object count, top object, offset table's
// place); keys are one-byte (0x5X) or UTF-16 (0x6X) strings referred to by their dictionaries
// (0xDX). What does not fit is left for the library to refuse.
std::optional<std::uint64_t> bigEndian(std::span<std::uint8_t const> bytes, std::uint64_t at, std::uint64_t width)
{
    // Reads `width` bytes from `at` as an unsigned big-endian number: bytes 01 02 at width 2 give
    // 258. A width outside 1 to 8, or a read past the end, gives none; the bound is checked
    // without computing at + width.
    if (width == 0 || width > 8 || at > bytes.size() || width > bytes.size() - at)
        return std::nullopt;
    std::uint64_t n = 0;
    for (std::uint64_t i = 0; i < width; ++i)
        n = n << 8 | bytes[at + i];
    return n;
}

bool binaryListToRefuse(std::span<std::uint8_t const> bytes)
{
    constexpr std::string_view magic = "bplist";
    // Fewer than 40 bytes cannot hold an 8-byte header and the 32-byte trailer, so such input,
    // like any input without the magic, is left to the library.
    if (bytes.size() < 40 || !std::equal(magic.begin(), magic.end(), bytes.begin()))
        return false;
    auto const trailer = bytes.size() - 32;
    // Trailer bytes 6 and 7 give the widths of offset-table entries and of object references;
    // bytes 8 to 15 give the object count, and bytes 24 to 31 give where the offset table begins.
    auto const offsetWidth = bytes[trailer + 6];
    auto const referenceWidth = bytes[trailer + 7];
    auto const count = bigEndian(bytes, trailer + 8, 8);
    auto const table = bigEndian(bytes, trailer + 24, 8);
    // Any trailer value out of range makes the screen give up and hand the bytes to the library
    // unchecked.
    if (!count || !table || offsetWidth == 0 || offsetWidth > 8 || referenceWidth == 0 || referenceWidth > 8
        || *count > bytes.size() || *table > bytes.size())
        return false;
    auto offsetOf = [&](std::uint64_t object) { return bigEndian(bytes, *table + object * offsetWidth, offsetWidth); };
    // An object's element count and where its elements begin.
    auto lengthOf = [&](std::uint64_t at) -> std::optional<std::pair<std::uint64_t, std::uint64_t>> {
        if (at >= bytes.size())
            return std::nullopt;
        // The low nibble of a marker byte is the count itself unless it is 0x0F; then an integer
        // marker 0x1N follows, with 2^N bytes of count. For example, 5F 10 20 is a one-byte string
        // of 32 units whose text starts at at + 3.
        std::uint64_t const info = bytes[at] & 0x0F;
        if (info != 0x0F)
            return std::pair { info, at + 1 };
        if (at + 1 >= bytes.size() || (bytes[at + 1] & 0xF0) != 0x10)
            return std::nullopt;
        std::uint64_t const width = std::uint64_t(1) << (bytes[at + 1] & 0x0F);
        auto n = bigEndian(bytes, at + 2, width);
        if (!n)
            return std::nullopt;
        return std::pair { *n, at + 2 + width };
    };
    // Objects of a sound list do not overlap, so neither its key references nor its key texts
    // add up to more than its size; a list whose do is refused rather than read at length.
    std::uint64_t budget = bytes.size();
    // Each key object is inspected once, however many dictionaries refer to it.
    std::vector<bool> checked(*count, false);
    for (std::uint64_t object = 0; object < *count; ++object) {
        auto at = offsetOf(object);
        // Only dictionary objects (marker 0xDX) are looked at; their key references come first,
        // right after the count.
        if (!at || *at >= bytes.size() || (bytes[*at] & 0xF0) != 0xD0)
            continue;
        auto dict = lengthOf(*at);
        if (!dict || dict->first > bytes.size())
            continue;
        for (std::uint64_t k = 0; k < dict->first; ++k) {
            // Each key reference read costs one unit of the budget, so a list claiming more
            // references than it has bytes is refused.
            if (budget-- == 0)
                return true;
            auto key = bigEndian(bytes, dict->second + k * referenceWidth, referenceWidth);
            if (!key || *key >= *count || checked[*key])
                continue;
            checked[*key] = true;
            auto keyAt = offsetOf(*key);
            if (!keyAt || *keyAt >= bytes.size())
                continue;
            auto const kind = bytes[*keyAt] & 0xF0;
            auto text = lengthOf(*keyAt);
            if (!text || (kind != 0x50 && kind != 0x60))
                continue;
            // UTF-16 keys take two bytes per unit, and a NUL there is a unit whose two bytes are
            // both zero.
            std::uint64_t const unit = kind == 0x60 ? 2 : 1;
            if (text->first > bytes.size() || text->second > bytes.size() || text->first * unit > bytes.size() - text->second)
                continue;
            if (text->first * unit > budget)
                return true;
            budget -= text->first * unit;
            for (std::uint64_t i = 0; i < text->first; ++i) {
                bool const nul = unit == 1 ? bytes[text->second + i] == 0
                                           : bytes[text->second + 2 * i] == 0 && bytes[text->second + 2 * i + 1] == 0;
                if (nul)
                    return true;
            }
        }
    }
    return false;
}

// The library takes texts as C strings: one holding a NUL would be cut there, silently.
bool holdsNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// Null for a value with no property-list form (hasPlistForm said so first).
Node toNode(Value const& value)
{
    switch (value.type()) {
    // Null makes the whole conversion fail; a null child deeper down propagates up, and the partly
    // built array or dictionary is dropped through its Node.
    case Value::Type::Null: return nullptr;
    case Value::Type::Bool: return Node(plist_new_bool(value.asBool()));
    // Integers go through the unsigned constructor, so -1 is written as 18446744073709551615, and
    // toValue's cast reads it back as -1.
    case Value::Type::Int: return Node(plist_new_uint(static_cast<std::uint64_t>(value.asInt())));
    case Value::Type::Double: return Node(plist_new_real(value.asDouble()));
    case Value::Type::String: return Node(plist_new_string(value.asString().c_str()));
    case Value::Type::Bytes: {
        auto const& bytes = value.asBytes();
        return Node(plist_new_data(reinterpret_cast<char const*>(bytes.data()), bytes.size()));
    }
    case Value::Type::Array: {
        Node array(plist_new_array());
        for (auto const& item : value.asArray()) {
            auto child = toNode(item);
            if (!child)
                return nullptr;
            // release() hands the child to the array, which then owns it and is freed with it.
            plist_array_append_item(array.get(), child.release());
        }
        return array;
    }
    case Value::Type::Dictionary: {
        Node dict(plist_new_dict());
        for (auto const& [key, item] : value.asDictionary()) {
            auto child = toNode(item);
            if (!child)
                return nullptr;
            plist_dict_set_item(dict.get(), key.c_str(), child.release());
        }
        return dict;
    }
    }
    return nullptr;
}

}

ErrorOr<Value> valueFromPlistFile(std::filesystem::path const& path)
{
    auto bytes = NSFileManager::defaultManager().contentsOfFileAtPath(path);
    if (!bytes)
        return bytes.error();
    return valueFromPlist(*bytes);
}

ErrorOr<Value> valueFromPlist(std::span<std::uint8_t const> bytes)
{
    // Empty input, input too long for the library's 32-bit length, and binary lists that the
    // screen refuses all read as corrupt without reaching the library.
    if (bytes.empty() || bytes.size() > std::numeric_limits<std::uint32_t>::max() || binaryListToRefuse(bytes))
        return corrupt();
    plist_t root = nullptr;
    plist_from_memory(reinterpret_cast<char const*>(bytes.data()), std::uint32_t(bytes.size()), &root);
    if (!root)
        return corrupt();
    // Node frees the tree after toValue has copied everything out of it.
    Node owner(root);
    return toValue(root);
}

bool hasPlistForm(Value const& value)
{
    switch (value.type()) {
    case Value::Type::Null: return false;
    case Value::Type::String: return !holdsNul(value.asString());
    case Value::Type::Array:
        return std::all_of(value.asArray().begin(), value.asArray().end(), hasPlistForm);
    case Value::Type::Dictionary:
        return std::all_of(value.asDictionary().begin(), value.asDictionary().end(),
                           [](auto const& entry) { return !holdsNul(entry.first) && hasPlistForm(entry.second); });
    default: return true;
    }
}

ErrorOr<Value::Bytes> plistFromValue(Value const& value, PlistFormat format)
{
    if (!hasPlistForm(value))
        return invalid();
    auto root = toNode(value);
    if (!root)
        return invalid();
    // The library reports failure by leaving `out` null; the buffer is freed by the function that
    // matches the format that made it.
    char* out = nullptr;
    std::uint32_t length = 0;
    if (format == PlistFormat::xml)
        plist_to_xml(root.get(), &out, &length);
    else
        plist_to_bin(root.get(), &out, &length);
    if (!out)
        return invalid();
    Value::Bytes bytes(out, out + length);
    if (format == PlistFormat::xml)
        plist_to_xml_free(out);
    else
        plist_to_bin_free(out);
    return bytes;
}

}
