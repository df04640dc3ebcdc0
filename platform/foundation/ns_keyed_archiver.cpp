/*
 * Serialises a Value tree into a binary keyed-archive property list with libplist.
 * archivedDataWithRootObject first refuses any value whose strings or keys hold a NUL. It then
 * lets ArchiveWriter walk the tree, appending each node to the "$objects" array and answering its
 * index, which parents store as UID references. Index 0 is always the "$null" placeholder, so a
 * null value encodes as reference 0. Class records are appended once per class name and shared by
 * every instance that names them.
 */
#include "platform/foundation/ns_keyed_archiver.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <plist/plist.h>
#include <string>
#include <string_view>

namespace foundation {
namespace {

struct ArchiveNodeFree {
    // The deleter lets a unique_ptr own the top-level archive dictionary and free it with its
    // children.
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};

bool archiveTextHoldsNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

bool archiveValueHoldsNul(Value const& value)
{
    switch (value.type()) {
    case Value::Type::String: return archiveTextHoldsNul(value.asString());
    case Value::Type::Array:
        // Recurses through nested arrays and dictionaries, checking dictionary keys as well as
        // values.
        return std::any_of(value.asArray().begin(), value.asArray().end(), [](Value const& item) { return archiveValueHoldsNul(item); });
    case Value::Type::Dictionary:
        return std::any_of(value.asDictionary().begin(), value.asDictionary().end(),
            [](auto const& entry) { return archiveTextHoldsNul(entry.first) || archiveValueHoldsNul(entry.second); });
    default: return false;
    }
}

plist_t inlineNode(Value const& value)
{
    switch (value.type()) {
    case Value::Type::Bool: return plist_new_bool(value.asBool());
    // Stored as unsigned, so a negative number keeps its two's-complement bits: -1 is written as
    // 18446744073709551615, and the unarchiver casts it back.
    case Value::Type::Int: return plist_new_uint(static_cast<std::uint64_t>(value.asInt()));
    case Value::Type::Double: return plist_new_real(value.asDouble());
    case Value::Type::String: return plist_new_string(value.asString().c_str());
    case Value::Type::Bytes: {
        auto const& bytes = value.asBytes();
        return plist_new_data(reinterpret_cast<char const*>(bytes.data()), bytes.size());
    }
    // Any kind not handled above is written as the text "$null".
    default: return plist_new_string("$null");
    }
}

// Builds "$objects" as plist nodes directly, so a large dictionary is not copied into an
// intermediate table first.
class ArchiveWriter {
public:
    ArchiveWriter()
        : m_objects(plist_new_array())
    {
        // Slot 0 holds "$null", so reference 0 means nil when the archive is read.
        plist_array_append_item(m_objects, plist_new_string("$null"));
    }

    std::uint64_t encode(Value const& value)
    {
        switch (value.type()) {
        case Value::Type::Null: return 0;
        case Value::Type::Array: {
            // The container reserves its slot before its children, so it sits ahead of them in the
            // table. For ["a"] on a fresh writer, the array takes 1, "a" takes 2 and the NSArray
            // class record takes 3; the placeholder at 1 is then replaced and the root is 1.
            auto const index = reserve();
            plist_t items = plist_new_array();
            for (auto const& item : value.asArray())
                plist_array_append_item(items, plist_new_uid(encode(item)));
            plist_t object = plist_new_dict();
            plist_dict_set_item(object, "NS.objects", items);
            plist_dict_set_item(object, "$class", plist_new_uid(classRecord("NSArray")));
            plist_array_set_item(m_objects, object, static_cast<std::uint32_t>(index));
            return index;
        }
        case Value::Type::Dictionary: {
            auto const index = reserve();
            plist_t keys = plist_new_array();
            plist_t objects = plist_new_array();
            for (auto const& [key, item] : value.asDictionary()) {
                // Each key becomes a separate string object, so the same key text in two
                // dictionaries is stored twice.
                plist_array_append_item(keys, plist_new_uid(append(plist_new_string(key.c_str()))));
                plist_array_append_item(objects, plist_new_uid(encode(item)));
            }
            plist_t object = plist_new_dict();
            plist_dict_set_item(object, "NS.keys", keys);
            plist_dict_set_item(object, "NS.objects", objects);
            // Every dictionary is recorded as NSMutableDictionary, whose class record also lists
            // NSDictionary and NSObject.
            plist_dict_set_item(object, "$class", plist_new_uid(classRecord("NSMutableDictionary")));
            plist_array_set_item(m_objects, object, static_cast<std::uint32_t>(index));
            return index;
        }
        default: return append(inlineNode(value));
        }
    }

    // Hands off ownership of the table, after which the destructor frees nothing.
    plist_t release()
    {
        auto* objects = m_objects;
        m_objects = nullptr;
        return objects;
    }

    ~ArchiveWriter()
    {
        if (m_objects)
            plist_free(m_objects);
    }

private:
    std::uint64_t append(plist_t node)
    {
        plist_array_append_item(m_objects, node);
        // The array's size minus one is the index of the node just appended.
        return plist_array_get_size(m_objects) - 1;
    }

    std::uint64_t reserve() { return append(plist_new_string("$null")); }

    std::uint64_t classRecord(std::string const& name)
    {
        // Cached per name, so two arrays share one NSArray record.
        if (auto found = m_classes.find(name); found != m_classes.end())
            return found->second;
        plist_t classes = plist_new_array();
        plist_array_append_item(classes, plist_new_string(name.c_str()));
        if (name == "NSMutableDictionary")
            plist_array_append_item(classes, plist_new_string("NSDictionary"));
        plist_array_append_item(classes, plist_new_string("NSObject"));
        plist_t record = plist_new_dict();
        plist_dict_set_item(record, "$classname", plist_new_string(name.c_str()));
        plist_dict_set_item(record, "$classes", classes);
        auto const index = append(record);
        m_classes[name] = index;
        return index;
    }

    plist_t m_objects;
    std::map<std::string, std::uint64_t> m_classes;
};

}

std::optional<Value::Bytes> NSKeyedArchiver::archivedDataWithRootObject(Value const& root)
{
    // The check runs before any node is built, so a refused value allocates nothing.
    if (archiveValueHoldsNul(root))
        return std::nullopt;
    ArchiveWriter writer;
    auto const reference = writer.encode(root);
    std::unique_ptr<void, ArchiveNodeFree> archive(plist_new_dict());
    plist_dict_set_item(archive.get(), "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_dict_set_item(archive.get(), "$version", plist_new_uint(100000));
    plist_t top = plist_new_dict();
    plist_dict_set_item(top, "root", plist_new_uid(reference));
    plist_dict_set_item(archive.get(), "$top", top);
    plist_dict_set_item(archive.get(), "$objects", writer.release());
    char* bytes = nullptr;
    std::uint32_t length = 0;
    // The buffer that plist_to_bin allocates is copied into the result and then released with
    // free.
    plist_to_bin(archive.get(), &bytes, &length);
    Value::Bytes out(bytes, bytes + length);
    std::free(bytes);
    return out;
}

}
