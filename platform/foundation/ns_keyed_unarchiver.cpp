/*
 * Reads a keyed-archive property list back into a Value. unarchiveObjectWithData checks the
 * top-level shape, then Unarchiver resolves the "$top" root UID through the "$objects" table,
 * decoding each node the first time it is referenced and caching the result. A per-index state of
 * unread, reading or read turns reference cycles into errors, and a depth counter bounds nesting
 * at kKeyedArchiveMaxDepth. Instances of NSDictionary, NSArray, NSString and NSData are decoded,
 * along with inline strings, booleans, integers, reals and data; other classes fail. Every failure
 * answers an Error in KeyedArchiveErrorDomain.
 */
#include "platform/foundation/ns_keyed_unarchiver.h"

#include "platform/foundation/utf8.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <plist/plist.h>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {
namespace {

struct PlistFree {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};

// All errors share one domain; the code tells a non-archive, a corrupt archive and an unread class
// apart.
Error fail(KeyedArchiveErrorCode code, std::string message)
{
    return { KeyedArchiveErrorDomain, code, std::move(message) };
}

Error corrupt(std::string message) { return fail(KeyedArchiveCorrupt, std::move(message)); }

// A null node matches no type, so a missing dictionary item fails this check the same way a wrong
// kind does.
bool isType(plist_t node, plist_type type) { return node && plist_get_node_type(node) == type; }

std::optional<std::string_view> stringOf(plist_t node)
{
    if (!isType(node, PLIST_STRING))
        return std::nullopt;
    std::uint64_t length = 0;
    char const* text = plist_get_string_ptr(node, &length);
    // A null pointer maps to an empty view. The explicit length keeps any bytes past an embedded
    // NUL.
    return std::string_view(text ? text : "", text ? length : 0);
}

class Unarchiver {
public:
    explicit Unarchiver(plist_t objects)
        : m_objects(nodesOf(objects))
        , m_count(m_objects.size())
        , m_states(m_count, State::unread)
        , m_values(m_count)
    {
    }

    // Walks the array once with the library's iterator and stops at the first null item; the
    // iterator is released with free afterward.
    static std::vector<plist_t> nodesOf(plist_t array)
    {
        std::vector<plist_t> nodes;
        nodes.reserve(plist_array_get_size(array));
        plist_array_iter iter = nullptr;
        plist_array_new_iter(array, &iter);
        for (plist_t item = nullptr;; nodes.push_back(item)) {
            plist_array_next_item(array, iter, &item);
            if (!item)
                break;
        }
        std::free(iter);
        return nodes;
    }

    // The object a UID node refers to.
    ErrorOr<Value> object(plist_t reference, std::size_t depth)
    {
        if (!isType(reference, PLIST_UID))
            return corrupt("a reference is not a UID");
        std::uint64_t index = 0;
        plist_get_uid_val(reference, &index);
        // The bound is checked before any of the per-index vectors is touched.
        if (index >= m_count)
            return corrupt("reference " + std::to_string(index) + " is outside the object table");
        // Nil is the reference to the table's first object, "$null"; the same text elsewhere is
        // a string like any other.
        if (index == 0 && stringOf(m_objects[0]) == "$null")
            return Value();
        switch (m_states[index]) {
        case State::read: return m_values[index];
        // Reaching a "reading" entry means this index is already on the current decode path; for
        // example, an array at 1 whose NS.objects holds UID 1.
        case State::reading: return corrupt("object " + std::to_string(index) + " refers back to itself");
        case State::unread: break;
        }
        // Depth is checked only for unread objects, because cached ones have already returned. It
        // grows by one per container level.
        if (depth >= kKeyedArchiveMaxDepth)
            return corrupt("objects nest too deeply");
        m_states[index] = State::reading;
        auto value = decode(m_objects[index], depth);
        // The error goes straight back up and every caller passes it on, so the entry left as
        // reading is never consulted again.
        if (!value)
            return value;
        m_states[index] = State::read;
        // Shared objects are read once; copies of a Value share their payload.
        m_values[index] = *value;
        return value;
    }

private:
    enum class State : std::uint8_t { unread, reading, read };

    ErrorOr<Value> decode(plist_t node, std::size_t depth)
    {
        switch (plist_get_node_type(node)) {
        case PLIST_STRING: {
            return Value(toValidUtf8(*stringOf(node)));
        }
        case PLIST_BOOLEAN: return Value(plist_bool_val_is_true(node) != 0);
        case PLIST_UINT: {
            std::uint64_t n = 0;
            plist_get_uint_val(node, &n);
            // Negative integers are kept in two's complement.
            return Value(static_cast<std::int64_t>(n));
        }
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(node, &d);
            return Value(d);
        }
        case PLIST_DATA: return bytesOf(node);
        case PLIST_DICT: return decodeInstance(node, depth);
        default: return corrupt("an object of an unknown kind");
        }
    }

    static Value bytesOf(plist_t node)
    {
        std::uint64_t length = 0;
        auto const* data = reinterpret_cast<std::uint8_t const*>(plist_get_data_ptr(node, &length));
        // A null data pointer from an empty node yields empty bytes.
        return data ? Value(Value::Bytes(data, data + length)) : Value(Value::Bytes());
    }

    // The names in the class record an instance refers to: its class first, then its bases.
    ErrorOr<std::vector<std::string>> classesOf(plist_t instance) const
    {
        plist_t reference = plist_dict_get_item(instance, "$class");
        if (!isType(reference, PLIST_UID))
            return corrupt("an object without a class");
        std::uint64_t index = 0;
        plist_get_uid_val(reference, &index);
        if (index >= m_count)
            return corrupt("class reference " + std::to_string(index) + " is outside the object table");
        plist_t record = m_objects[index];
        // A record that is not a dictionary gets the same error as one that lacks $classes.
        plist_t classes = isType(record, PLIST_DICT) ? plist_dict_get_item(record, "$classes") : nullptr;
        if (!isType(classes, PLIST_ARRAY))
            return corrupt("a class record without $classes");
        std::vector<std::string> names;
        for (std::uint32_t i = 0, n = plist_array_get_size(classes); i < n; ++i) {
            auto name = stringOf(plist_array_get_item(classes, i));
            if (!name)
                return corrupt("a class name that is not a string");
            names.emplace_back(*name);
        }
        // Rejecting an empty list means classes->front() below always has a name.
        if (names.empty())
            return corrupt("a class record without names");
        return names;
    }

    ErrorOr<Value> decodeInstance(plist_t node, std::size_t depth)
    {
        auto classes = classesOf(node);
        if (!classes)
            return classes.error();
        // Membership is tested over the whole list, so a record naming NSMutableDictionary,
        // NSDictionary, NSObject decodes as a dictionary. NSDictionary is tried before NSArray.
        auto is = [&](std::string_view name) { return std::ranges::find(*classes, name) != classes->end(); };
        if (is("NSDictionary"))
            return decodeDictionary(node, depth);
        if (is("NSArray"))
            return decodeArray(node, depth);
        if (is("NSString")) {
            auto text = stringOf(plist_dict_get_item(node, "NS.string"));
            if (!text)
                return corrupt("a string object without NS.string");
            return Value(toValidUtf8(*text));
        }
        if (is("NSData")) {
            plist_t data = plist_dict_get_item(node, "NS.data");
            if (!isType(data, PLIST_DATA))
                return corrupt("a data object without NS.data");
            return bytesOf(data);
        }
        // The first name in the record, which is the instance's own class, is the one reported.
        return fail(KeyedArchiveUnknownClass, "objects of class " + classes->front() + " are not read");
    }

    ErrorOr<Value> decodeDictionary(plist_t node, std::size_t depth)
    {
        plist_t keys = plist_dict_get_item(node, "NS.keys");
        plist_t objects = plist_dict_get_item(node, "NS.objects");
        // Keys and objects must both be arrays of equal length.
        if (!isType(keys, PLIST_ARRAY) || !isType(objects, PLIST_ARRAY)
            || plist_array_get_size(keys) != plist_array_get_size(objects))
            return corrupt("a dictionary whose keys and objects do not pair");
        Value::Dictionary entries;
        auto const keyNodes = nodesOf(keys);
        auto const objectNodes = nodesOf(objects);
        for (std::size_t i = 0; i < keyNodes.size() && i < objectNodes.size(); ++i) {
            // Keys are references too, resolved and cached like any other object.
            auto key = object(keyNodes[i], depth + 1);
            if (!key)
                return key;
            auto item = object(objectNodes[i], depth + 1);
            if (!item)
                return item;
            // A key that is not a string drops its entry, though its object is still decoded and
            // any error it raises still ends the read.
            if (key->isString())
                entries.set(key->asString(), std::move(*item));
        }
        return Value(std::move(entries));
    }

    ErrorOr<Value> decodeArray(plist_t node, std::size_t depth)
    {
        plist_t objects = plist_dict_get_item(node, "NS.objects");
        if (!isType(objects, PLIST_ARRAY))
            return corrupt("an array without NS.objects");
        Value::Array items;
        for (plist_t node : nodesOf(objects)) {
            auto item = object(node, depth + 1);
            if (!item)
                return item;
            items.push_back(std::move(*item));
        }
        return Value(std::move(items));
    }

    // The table's nodes in order: the library finds an item by index by walking from the first.
    std::vector<plist_t> m_objects;
    // Declared after m_objects and before the vectors it sizes, so the constructor's initialisers
    // run in the order they depend on.
    std::uint32_t m_count;
    std::vector<State> m_states;
    std::vector<Value> m_values;
};

}

ErrorOr<Value> NSKeyedUnarchiver::unarchiveObjectWithData(std::span<std::uint8_t const> bytes)
{
    // Empty input is refused, and so is anything longer than the uint32 length that
    // plist_from_memory takes.
    if (bytes.empty() || bytes.size() > std::numeric_limits<std::uint32_t>::max())
        return fail(KeyedArchiveNotAnArchive, "not a property list");
    plist_t root = nullptr;
    plist_from_memory(reinterpret_cast<char const*>(bytes.data()), std::uint32_t(bytes.size()), &root);
    if (!root)
        return fail(KeyedArchiveNotAnArchive, "not a property list");
    // The owner frees the whole tree on every return path; the Unarchiver's nodes point into it,
    // so they live only until this call returns.
    std::unique_ptr<void, PlistFree> owner(root);

    plist_t archiver = isType(root, PLIST_DICT) ? plist_dict_get_item(root, "$archiver") : nullptr;
    // A missing or non-string "$archiver" compares unequal and is refused.
    if (stringOf(archiver) != "NSKeyedArchiver")
        return fail(KeyedArchiveNotAnArchive, "not a keyed archive");
    plist_t objects = plist_dict_get_item(root, "$objects");
    plist_t top = plist_dict_get_item(root, "$top");
    if (!isType(objects, PLIST_ARRAY) || !isType(top, PLIST_DICT))
        return corrupt("an archive without $objects or $top");
    // A missing "root" item is null, which object() reports as a reference that is not a UID.
    return Unarchiver(objects).object(plist_dict_get_item(top, "root"), 0);
}

}
