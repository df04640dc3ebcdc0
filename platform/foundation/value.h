#pragma once

// The one value type that scripts and native code exchange: null, bool, integer (int64),
// double, UTF-8 string, array, insertion-ordered dictionary and bytes. Integers, doubles and
// bools are distinct types: 1, 1.0 and true are three different values.
//
// Copies share their payload; the first mutation through a shared payload copies it first, so
// a copy never sees another copy's changes and copying is a reference-count increment.
// Threading: like std::string. Any number of threads may read one Value (and copies of it)
// at once; mutating a Value object while another thread uses that same object is a race.
// References returned by accessors stay valid until the Value they came from is mutated or
// destroyed.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace foundation {

class Value {
public:
    // Declaration order is the payload order; type() relies on it.
    enum class Type : std::uint8_t { Null, Bool, Int, Double, String, Array, Dictionary, Bytes };
    using Array = std::vector<Value>;
    using Bytes = std::vector<std::uint8_t>;
    class Dictionary;

    Value() noexcept = default;
    Value(std::nullptr_t) noexcept { }
    Value(bool b) noexcept : m_data(b) { }
    // Unsigned values beyond the int64 range become doubles.
    template<std::integral T>
        requires(!std::same_as<T, bool>)
    Value(T n) noexcept : m_data(fromIntegral(n)) { }
    // Enumerations are stored as their integer (they would otherwise silently become bools).
    template<class T>
        requires std::is_enum_v<T>
    Value(T e) noexcept : Value(static_cast<std::underlying_type_t<T>>(e)) { }
    template<std::floating_point T>
    Value(T d) noexcept : m_data(static_cast<double>(d)) { }
    Value(char const* text);
    Value(std::string_view text);
    Value(std::string text);
    Value(Array array);
    Value(Dictionary dictionary);
    Value(Bytes bytes);
    // Any other pointer would silently become a bool.
    template<class T>
        requires(!std::same_as<std::remove_cv_t<T>, char>)
    Value(T*) = delete;

    // A repeated key keeps its first position and its last value.
    static Value array(std::initializer_list<Value> items);
    static Value dictionary(std::initializer_list<std::pair<std::string, Value>> entries);

    Type type() const noexcept { return static_cast<Type>(m_data.index()); }
    bool isNull() const noexcept { return type() == Type::Null; }
    bool isBool() const noexcept { return type() == Type::Bool; }
    bool isInt() const noexcept { return type() == Type::Int; }
    bool isDouble() const noexcept { return type() == Type::Double; }
    // Booleans count as numbers, as the platform's boxed numbers do.
    bool isNumber() const noexcept { return isBool() || isInt() || isDouble(); }
    bool isString() const noexcept { return type() == Type::String; }
    bool isArray() const noexcept { return type() == Type::Array; }
    bool isDictionary() const noexcept { return type() == Type::Dictionary; }
    bool isBytes() const noexcept { return type() == Type::Bytes; }

    // Numbers convert among themselves: a bool reads as 0 or 1, a number as a bool is true
    // when non-zero, a double as an integer truncates toward zero and saturates (NaN gives 0).
    // Any other type gives false / 0.
    bool asBool() const noexcept;
    std::int64_t asInt() const noexcept;
    double asDouble() const noexcept;
    // Any other type gives a shared empty value.
    std::string const& asString() const noexcept;
    Array const& asArray() const noexcept;
    Dictionary const& asDictionary() const noexcept;
    Bytes const& asBytes() const noexcept;

    // A shared null value when the key or index is missing or this is not a dictionary / array.
    Value const& operator[](std::string_view key) const noexcept;
    Value const& operator[](std::size_t index) const noexcept;
    // Elements of an array or entries of a dictionary; 0 for any other type.
    std::size_t size() const noexcept;

    // A value of another type is replaced by an empty array / dictionary first.
    Array& mutableArray();
    Dictionary& mutableDictionary();
    void append(Value item);
    void set(std::string key, Value item);
    // False when the key is absent or this is not a dictionary (which then stays as it is).
    bool remove(std::string_view key);

    friend bool operator==(Value const&, Value const&) noexcept;

private:
    using Payload = std::variant<std::monostate, bool, std::int64_t, double, std::shared_ptr<std::string>,
                                 std::shared_ptr<Array>, std::shared_ptr<Dictionary>, std::shared_ptr<Bytes>>;

    template<std::integral T>
    static Payload fromIntegral(T n) noexcept
    {
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(std::int64_t)) {
            if (n > static_cast<std::uint64_t>(INT64_MAX))
                return static_cast<double>(n);
        }
        return static_cast<std::int64_t>(n);
    }

    Payload m_data;
};

// Keys are unique and keep the order of their first insertion.
class Value::Dictionary {
public:
    using Entry = std::pair<std::string, Value>;
    using const_iterator = std::vector<Entry>::const_iterator;

    Dictionary() noexcept;
    // A repeated key keeps its first position and its last value.
    Dictionary(std::initializer_list<Entry> entries);
    Dictionary(Dictionary const&);
    Dictionary(Dictionary&&) noexcept;
    Dictionary& operator=(Dictionary const&);
    Dictionary& operator=(Dictionary&&) noexcept;
    ~Dictionary();

    std::size_t size() const noexcept { return m_entries.size(); }
    bool empty() const noexcept { return m_entries.empty(); }
    const_iterator begin() const noexcept { return m_entries.begin(); }
    const_iterator end() const noexcept { return m_entries.end(); }

    Value const* find(std::string_view key) const noexcept;
    Value* find(std::string_view key) noexcept;
    bool contains(std::string_view key) const noexcept { return find(key) != nullptr; }
    // A shared null value when the key is missing.
    Value const& operator[](std::string_view key) const noexcept;

    // An existing key keeps its position and takes the new value.
    void set(std::string key, Value value);
    bool remove(std::string_view key);

    // Same keys with equal values; order does not matter.
    friend bool operator==(Dictionary const&, Dictionary const&) noexcept;

private:
    struct Index;
    std::ptrdiff_t position(std::string_view key) const noexcept;
    void buildIndex();

    std::vector<Entry> m_entries;
    // Key to position, kept only once the dictionary is large enough for scanning to hurt.
    std::unique_ptr<Index> m_index;
};

}
