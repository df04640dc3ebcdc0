#include "platform/foundation/plist.h"

#include "platform/foundation/file_error.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/utf8.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <plist/plist.h>

namespace foundation {
namespace {

// Property-list dates count from 2001-01-01.
constexpr double referenceDateSince1970 = 978307200.0;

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

// The library takes texts as C strings: one holding a NUL would be cut there, silently.
bool holdsNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// Null for a value with no property-list form (hasPlistForm said so first).
Node toNode(Value const& value)
{
    switch (value.type()) {
    case Value::Type::Null: return nullptr;
    case Value::Type::Bool: return Node(plist_new_bool(value.asBool()));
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
    if (bytes.empty() || bytes.size() > std::numeric_limits<std::uint32_t>::max())
        return corrupt();
    plist_t root = nullptr;
    plist_from_memory(reinterpret_cast<char const*>(bytes.data()), std::uint32_t(bytes.size()), &root);
    if (!root)
        return corrupt();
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
