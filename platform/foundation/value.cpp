/*
 * Value holds a variant: scalars are stored inline, while strings, arrays, dictionaries and bytes
 * are held as shared_ptr payloads. Copying a Value shares its payload, and the mutating calls copy
 * the payload first when another Value still holds it. Reading a Value as the wrong type answers a
 * static empty object instead of failing. Dictionary keeps its entries in insertion order in a
 * vector, scanned linearly while small, and adds a hash index of key positions once it passes
 * kIndexThreshold entries; set and remove keep that index in step with the vector.
 */
#include "platform/foundation/value.h"

#include "platform/foundation/coercion.h"

#include <atomic>
#include <unordered_map>

namespace foundation {

namespace {

// Dictionaries up to this size are scanned; beyond it they keep a hash index.
constexpr std::size_t kIndexThreshold = 16;

// One const function-local static per type, built on first use and handed out by reference for
// absent or mistyped reads.
template<class T>
T const& sharedEmpty() noexcept
{
    static T const empty {};
    return empty;
}

// Copy-on-write: a payload shared with another Value is copied before it is changed.
template<class T>
T& unshared(std::shared_ptr<T>& payload)
{
    // A use count of 1 means no other Value holds this payload, so it is changed in place;
    // otherwise this Value takes its own copy and the other holders keep the old one.
    if (payload.use_count() == 1)
        // Pairs with the release in the last other owner's decrement, so its reads of the
        // payload happen before our writes.
        std::atomic_thread_fence(std::memory_order_acquire);
    else
        payload = std::make_shared<T>(*payload);
    return *payload;
}

// is_transparent, together with std::equal_to<>, lets the index be searched with a string_view
// without building a std::string.
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>()(text); }
};

}

// Maps each key to its position in m_entries; it exists only after the dictionary has grown past
// kIndexThreshold entries.
struct Value::Dictionary::Index {
    std::unordered_map<std::string, std::size_t, StringHash, std::equal_to<>> positions;
};

// Every text form ends up as a shared std::string payload.
Value::Value(char const* text) : Value(std::string(text)) { }
Value::Value(std::string_view text) : Value(std::string(text)) { }
Value::Value(std::string text) : m_data(std::make_shared<std::string>(std::move(text))) { }
Value::Value(Array array) : m_data(std::make_shared<Array>(std::move(array))) { }
Value::Value(Dictionary dictionary) : m_data(std::make_shared<Dictionary>(std::move(dictionary))) { }
Value::Value(Bytes bytes) : m_data(std::make_shared<Bytes>(std::move(bytes))) { }

Value Value::array(std::initializer_list<Value> items)
{
    return Array(items);
}

Value Value::dictionary(std::initializer_list<std::pair<std::string, Value>> entries)
{
    // Goes through Dictionary's list constructor, so a repeated key keeps the first occurrence's
    // position with the last occurrence's value.
    return Dictionary(entries);
}

bool Value::asBool() const noexcept
{
    switch (type()) {
    case Type::Bool: return std::get<bool>(m_data);
    // Numbers are true when non-zero; null, strings, containers and bytes are false.
    case Type::Int: return std::get<std::int64_t>(m_data) != 0;
    case Type::Double: return std::get<double>(m_data) != 0;
    default: return false;
    }
}

std::int64_t Value::asInt() const noexcept
{
    switch (type()) {
    case Type::Bool: return std::get<bool>(m_data) ? 1 : 0;
    case Type::Int: return std::get<std::int64_t>(m_data);
    case Type::Double: return saturatingInt(std::get<double>(m_data));
    default: return 0;
    }
}

double Value::asDouble() const noexcept
{
    switch (type()) {
    case Type::Bool: return std::get<bool>(m_data) ? 1 : 0;
    // Integers beyond 2^53 in magnitude round to the nearest double.
    case Type::Int: return static_cast<double>(std::get<std::int64_t>(m_data));
    case Type::Double: return std::get<double>(m_data);
    default: return 0;
    }
}

std::string const& Value::asString() const noexcept
{
    auto const* payload = std::get_if<std::shared_ptr<std::string>>(&m_data);
    // A Value of another type reads as the empty string, through a reference that stays valid for
    // the whole process.
    return payload ? **payload : sharedEmpty<std::string>();
}

Value::Array const& Value::asArray() const noexcept
{
    auto const* payload = std::get_if<std::shared_ptr<Array>>(&m_data);
    return payload ? **payload : sharedEmpty<Array>();
}

Value::Dictionary const& Value::asDictionary() const noexcept
{
    auto const* payload = std::get_if<std::shared_ptr<Dictionary>>(&m_data);
    return payload ? **payload : sharedEmpty<Dictionary>();
}

Value::Bytes const& Value::asBytes() const noexcept
{
    auto const* payload = std::get_if<std::shared_ptr<Bytes>>(&m_data);
    return payload ? **payload : sharedEmpty<Bytes>();
}

Value const& Value::operator[](std::string_view key) const noexcept
{
    // A non-dictionary reads as an empty dictionary, so a missing key at any depth gives null:
    // v["a"]["b"] is null when v has no "a".
    return asDictionary()[key];
}

Value const& Value::operator[](std::size_t index) const noexcept
{
    auto const& items = asArray();
    // An index past the end, or any index on a non-array, gives null.
    return index < items.size() ? items[index] : sharedEmpty<Value>();
}

std::size_t Value::size() const noexcept
{
    // A non-array answers the size of its dictionary view, which is 0 for anything but a
    // dictionary, strings and bytes included.
    return isArray() ? asArray().size() : asDictionary().size();
}

Value::Array& Value::mutableArray()
{
    // Any other type, payload and all, is replaced by a new empty array before it is returned.
    if (!isArray())
        m_data = std::make_shared<Array>();
    return unshared(std::get<std::shared_ptr<Array>>(m_data));
}

Value::Dictionary& Value::mutableDictionary()
{
    if (!isDictionary())
        m_data = std::make_shared<Dictionary>();
    return unshared(std::get<std::shared_ptr<Dictionary>>(m_data));
}

void Value::append(Value item)
{
    mutableArray().push_back(std::move(item));
}

void Value::set(std::string key, Value item)
{
    mutableDictionary().set(std::move(key), std::move(item));
}

bool Value::remove(std::string_view key)
{
    // The const view is checked first, so removing an absent key never copies a shared payload or
    // turns a non-dictionary into one.
    return asDictionary().contains(key) && mutableDictionary().remove(key);
}

bool operator==(Value const& a, Value const& b) noexcept
{
    // Types must match exactly: Int 1 and Double 1.0 are not equal.
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case Value::Type::Null: return true;
    case Value::Type::Bool: return a.asBool() == b.asBool();
    case Value::Type::Int: return a.asInt() == b.asInt();
    case Value::Type::Double: return a.asDouble() == b.asDouble();
    case Value::Type::String: return a.asString() == b.asString();
    case Value::Type::Array: return a.asArray() == b.asArray();
    case Value::Type::Dictionary: return a.asDictionary() == b.asDictionary();
    case Value::Type::Bytes: return a.asBytes() == b.asBytes();
    }
    return false;
}

Value::Dictionary::Dictionary() noexcept = default;
Value::Dictionary::Dictionary(Dictionary&&) noexcept = default;
Value::Dictionary& Value::Dictionary::operator=(Dictionary&&) noexcept = default;
Value::Dictionary::~Dictionary() = default;

Value::Dictionary::Dictionary(std::initializer_list<Entry> entries)
{
    for (auto const& [key, value] : entries)
        set(key, value);
}

// The index is copied deeply, since a unique_ptr cannot be shared between two dictionaries.
Value::Dictionary::Dictionary(Dictionary const& other)
    : m_entries(other.m_entries)
    , m_index(other.m_index ? std::make_unique<Index>(*other.m_index) : nullptr)
{
}

Value::Dictionary& Value::Dictionary::operator=(Dictionary const& other)
{
    // Copies into a temporary and then move-assigns, so a copy that throws leaves *this unchanged.
    if (this != &other)
        *this = Dictionary(other);
    return *this;
}

// Answers the entry's position in m_entries, or -1 when the key is absent; it uses the index when
// one exists and scans otherwise.
std::ptrdiff_t Value::Dictionary::position(std::string_view key) const noexcept
{
    if (m_index) {
        auto found = m_index->positions.find(key);
        return found == m_index->positions.end() ? -1 : static_cast<std::ptrdiff_t>(found->second);
    }
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].first == key)
            return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

Value const* Value::Dictionary::find(std::string_view key) const noexcept
{
    auto at = position(key);
    return at < 0 ? nullptr : &m_entries[static_cast<std::size_t>(at)].second;
}

Value* Value::Dictionary::find(std::string_view key) noexcept
{
    // The cast removes only the const that was added just before it, as this object itself is not
    // const.
    return const_cast<Value*>(static_cast<Dictionary const*>(this)->find(key));
}

Value const& Value::Dictionary::operator[](std::string_view key) const noexcept
{
    auto const* value = find(key);
    return value ? *value : sharedEmpty<Value>();
}

void Value::Dictionary::set(std::string key, Value value)
{
    // An existing key is overwritten in place and keeps its position.
    if (auto* existing = find(key)) {
        *existing = std::move(value);
        return;
    }
    // A new entry goes at the end, so its position is the current size; the key is copied into the
    // index before the next line moves it away.
    if (m_index)
        m_index->positions.emplace(key, m_entries.size());
    m_entries.emplace_back(std::move(key), std::move(value));
    // For example, the seventeenth distinct key makes the size 17, which is above 16, so the index
    // is built over all 17 entries at once. It is then kept even if removals bring the size back
    // down.
    if (!m_index && m_entries.size() > kIndexThreshold)
        buildIndex();
}

bool Value::Dictionary::remove(std::string_view key)
{
    auto at = position(key);
    if (at < 0)
        return false;
    // The key may view the entry being erased, so it is used up before the erase.
    if (m_index) {
        auto& positions = m_index->positions;
        positions.erase(positions.find(key));
        // Every entry after the erased one moves down one slot, so its recorded position drops by
        // one: erasing position 3 of 20 turns positions 4 to 19 into 3 to 18.
        for (auto& [_, later] : positions) {
            if (later > static_cast<std::size_t>(at))
                --later;
        }
    }
    // The index no longer refers to the key, so the entry that may own the viewed key is erased
    // last.
    m_entries.erase(m_entries.begin() + at);
    return true;
}

void Value::Dictionary::buildIndex()
{
    m_index = std::make_unique<Index>();
    // Positions follow the existing order, and the keys are distinct because set never appends a
    // duplicate.
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_index->positions.emplace(m_entries[i].first, i);
}

bool operator==(Value::Dictionary const& a, Value::Dictionary const& b) noexcept
{
    if (a.size() != b.size())
        return false;
    // Order is ignored. Keys are distinct, so equal sizes plus every key of a being found in b
    // with an equal value leaves b no extra keys.
    for (auto const& [key, value] : a) {
        auto const* other = b.find(key);
        if (!other || !(*other == value))
            return false;
    }
    return true;
}

}
