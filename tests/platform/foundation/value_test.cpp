/*
 * Checks foundation::Value through its public calls: the type each constructor picks, the type
 * predicates, equality that keeps integers, doubles and bools apart, conversions among numbers,
 * and accessors and lookups that answer empty or Null on a mismatch. It also checks that
 * dictionaries keep insertion order, including once they are large, and that copies stay
 * independent of each other. Failures print Values as JSON through the PrintTo in value_printer.h,
 * and keysOf comes from the shared test helpers. Table-driven tests tag each row with SCOPED_TRACE
 * so a failing row can be told apart.
 */
#include "platform/foundation/value.h"

#include "tests/platform/foundation/value_printer.h"
#include "tests/platform/foundation/value_test_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <type_traits>

namespace foundation {
namespace {

using Type = Value::Type;

// Pointers other than C strings would otherwise turn into bools without a word.
static_assert(!std::is_constructible_v<Value, int*>);
// A void pointer is refused as well, so no raw pointer type can become a Bool.
static_assert(!std::is_constructible_v<Value, void const*>);
// C strings stay allowed; the table below shows that they make a String, not a Bool.
static_assert(std::is_constructible_v<Value, char const*>);
// A throwing move would make std::vector copy its Values when it grows instead of moving them.
static_assert(std::is_nothrow_move_constructible_v<Value>);

TEST(Value, ConstructorsPickTheType)
{
    // Each row holds an already built Value, so the constructor under test runs while the table is
    // built; the name serves only the trace.
    struct Case {
        char const* name;
        Value value;
        Type type;
    } const cases[] = {
        { "default", Value(), Type::Null },
        { "nullptr", nullptr, Type::Null },
        { "bool", true, Type::Bool },
        { "int", 1, Type::Int },
        { "char", 'a', Type::Int },
        { "negative int64", std::numeric_limits<std::int64_t>::min(), Type::Int },
        { "uint64 within int64", std::uint64_t { 5 }, Type::Int },
        { "uint64 above int64", std::numeric_limits<std::uint64_t>::max(), Type::Double },
        { "unsigned 32 bit", std::numeric_limits<std::uint32_t>::max(), Type::Int },
        { "unscoped enum", Type::Dictionary, Type::Int },
        { "scoped enum", std::byte { 9 }, Type::Int },
        { "double", 1.0, Type::Double },
        { "float", 1.5f, Type::Double },
        { "C string", "text", Type::String },
        { "string view", std::string_view("text"), Type::String },
        { "string", std::string("text"), Type::String },
        { "array", Value::Array { 1, 2 }, Type::Array },
        { "dictionary", Value::Dictionary { { "k", 1 } }, Type::Dictionary },
        { "bytes", Value::Bytes { 1, 2 }, Type::Bytes },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.type(), c.type);
    }
    // A uint64 above the int64 range becomes a Double: its max, 2^64 - 1, rounds to 2^64 as a
    // double, which is what this literal also rounds to.
    EXPECT_EQ(Value(std::numeric_limits<std::uint64_t>::max()).asDouble(), 18446744073709551615.0);
    // An enum reads as its underlying integer, so std::byte{9} equals the Int 9.
    EXPECT_EQ(Value(std::byte { 9 }), Value(9));
}

TEST(Value, TypePredicates)
{
    EXPECT_TRUE(Value().isNull());
    EXPECT_TRUE(Value(1).isInt() && !Value(1).isDouble() && !Value(1).isBool());
    EXPECT_TRUE(Value(1.0).isDouble() && !Value(1.0).isInt());
    EXPECT_TRUE(Value(true).isBool() && !Value(true).isInt());
    // isNumber counts Bool along with Int and Double, so true passes it.
    for (auto const& number : { Value(true), Value(1), Value(1.0) })
        EXPECT_TRUE(number.isNumber()) << writeJson(number);
    // Null, a string of digits, an array and bytes are not numbers.
    for (auto const& other : { Value(), Value("1"), Value::array({ 1 }), Value(Value::Bytes { 1 }) })
        EXPECT_FALSE(other.isNumber()) << writeJson(other);
}

TEST(Value, EqualityKeepsIntegerDoubleAndBoolApart)
{
    // Equality compares types before contents, so Int 1, Double 1.0 and Bool true are three
    // unequal values.
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_NE(Value(1), Value(true));
    EXPECT_NE(Value(1.0), Value(true));
    // Neither zero nor an empty string equals Null.
    EXPECT_NE(Value(0), Value());
    EXPECT_NE(Value(""), Value());
    // A String and Bytes holding the same characters still differ.
    EXPECT_NE(Value("ab"), Value(Value::Bytes { 'a', 'b' }));
    EXPECT_EQ(Value(3), Value(std::int64_t { 3 }));
    EXPECT_EQ(Value("x"), Value(std::string("x")));
    // Two NaNs are unequal, as with plain doubles, even though both come from the same call.
    EXPECT_NE(Value(std::nan("")), Value(std::nan("")));
}

TEST(Value, EqualityOfContainers)
{
    auto a = Value::dictionary({ { "x", 1 }, { "y", Value::array({ 1, "two", 3.0 }) } });
    auto sameOtherOrder = Value::dictionary({ { "y", Value::array({ 1, "two", 3.0 }) }, { "x", 1 } });
    // Dictionary equality ignores the order of keys.
    EXPECT_EQ(a, sameOtherOrder);
    EXPECT_NE(a, Value::dictionary({ { "x", 1 } }));
    EXPECT_NE(a, Value::dictionary({ { "x", 1 }, { "z", Value::array({ 1, "two", 3.0 }) } }));
    // 3 against 3.0 inside a nested array makes the whole dictionary unequal, so the Int and
    // Double rule holds at every depth.
    EXPECT_NE(a, Value::dictionary({ { "x", 1 }, { "y", Value::array({ 1, "two", 3 }) } }));
    // Array equality depends on the order of items.
    EXPECT_NE(Value::array({ 1, 2 }), Value::array({ 2, 1 }));
    EXPECT_EQ(Value(Value::Bytes { 1, 2 }), Value(Value::Bytes { 1, 2 }));
}

TEST(Value, NumbersConvertAmongThemselves)
{
    // Each row gives the asInt, asDouble and asBool expected of one value.
    struct Case {
        Value value;
        std::int64_t asInt;
        double asDouble;
        bool asBool;
    } const cases[] = {
        { 7, 7, 7.0, true },
        { 0, 0, 0.0, false },
        { 2.9, 2, 2.9, true },
        { -2.9, -2, -2.9, true },
        { 0.25, 0, 0.25, true },
        { 1e300, std::numeric_limits<std::int64_t>::max(), 1e300, true },
        { -1e300, std::numeric_limits<std::int64_t>::min(), -1e300, true },
        { 9223372036854775808.0, std::numeric_limits<std::int64_t>::max(), 9223372036854775808.0, true },
        { true, 1, 1.0, true },
        { false, 0, 0.0, false },
        // Other types read as zero: a string is not parsed here.
        { "5", 0, 0.0, false },
        { Value(), 0, 0.0, false },
        { Value::array({ 1 }), 0, 0.0, false },
    };
    for (auto const& c : cases) {
        // The trace shows the value itself as JSON, so the rows need no names.
        SCOPED_TRACE(writeJson(c.value));
        // asInt truncates toward zero (2.9 gives 2, -2.9 gives -2) and clamps doubles out of
        // range: 1e300 gives int64 max, and 2^63, one past max, gives max as well.
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_EQ(c.value.asDouble(), c.asDouble);
        // asBool is true for any non-zero number, 0.25 included.
        EXPECT_EQ(c.value.asBool(), c.asBool);
    }
    // NaN has no integer value; asInt answers 0 for it rather than either end of the range.
    EXPECT_EQ(Value(std::nan("")).asInt(), 0);
}

TEST(Value, AccessorsOfAnotherTypeGiveEmptyValues)
{
    Value number = 3;
    // Asking for the wrong type answers an empty string, container or byte list instead of
    // failing.
    EXPECT_EQ(number.asString(), "");
    EXPECT_TRUE(number.asArray().empty());
    EXPECT_TRUE(number.asDictionary().empty());
    EXPECT_TRUE(number.asBytes().empty());
    // A number has size 0.
    EXPECT_EQ(number.size(), 0u);
    EXPECT_EQ(Value("hello").asString(), "hello");
}

TEST(Value, LookupsAnswerNullWhenMissing)
{
    auto value = Value::dictionary({ { "list", Value::array({ 10, 20 }) }, { "name", "n" } });
    // Lookups by key and by position chain together, and any step that misses, through an absent
    // key, an index out of range or a wrong type, gives Null, so every later step gives Null too.
    EXPECT_EQ(value["list"][1], Value(20));
    EXPECT_EQ(value["name"], Value("n"));
    EXPECT_TRUE(value["absent"].isNull());
    EXPECT_TRUE(value["list"][2].isNull());
    EXPECT_TRUE(value["name"][0].isNull());
    EXPECT_TRUE(value["absent"]["deeper"][3].isNull());
    // An integer index on a dictionary does not reach its entries by position.
    EXPECT_TRUE(value[0].isNull());
    EXPECT_TRUE(Value(5)["key"].isNull());
    EXPECT_EQ(value.size(), 2u);
    EXPECT_EQ(value["list"].size(), 2u);
}

TEST(Value, DictionaryKeepsInsertionOrder)
{
    Value value;
    // set on a Null value turns it into a dictionary first.
    value.set("zeta", 1);
    value.set("alpha", 2);
    value.set("mid", 3);
    value.set("zeta", 4); // keeps its first position
    EXPECT_EQ(keysOf(value), (std::vector<std::string> { "zeta", "alpha", "mid" }));
    // Overwriting an existing key keeps its position but takes the new value.
    EXPECT_EQ(value["zeta"], Value(4));

    EXPECT_TRUE(value.remove("alpha"));
    // remove reports whether the key was there, so the second call answers false.
    EXPECT_FALSE(value.remove("alpha"));
    EXPECT_EQ(keysOf(value), (std::vector<std::string> { "zeta", "mid" }));
    value.set("alpha", 5); // a removed key comes back at the end
    EXPECT_EQ(keysOf(value), (std::vector<std::string> { "zeta", "mid", "alpha" }));

    // Building from a list with a repeated key acts like repeated set: the key keeps its first
    // position and takes the last value.
    auto built = Value::dictionary({ { "b", 1 }, { "a", 2 }, { "b", 3 } });
    EXPECT_EQ(keysOf(built), (std::vector<std::string> { "b", "a" }));
    EXPECT_EQ(built["b"], Value(3));
}

// Large dictionaries switch to an index; it must follow every insertion and removal.
TEST(Value, LargeDictionaryLookupsFollowRemovals)
{
    Value::Dictionary dictionary;
    for (int i = 0; i < 100; ++i)
        dictionary.set("key" + std::to_string(i), i);
    // Removing every third key, i = 0, 3, ..., 99, takes out 34 keys and leaves 66.
    for (int i = 0; i < 100; i += 3)
        EXPECT_TRUE(dictionary.remove("key" + std::to_string(i)));
    // key0 was removed above, so setting it again puts it last.
    dictionary.set("key0", -1);
    Value copy = Value(dictionary); // the copy carries its own index

    std::size_t position = 0;
    // Walks the entries in order, checking that key0 sits last and that a lookup by each key finds
    // the value the walk gives.
    for (auto const& [key, value] : copy.asDictionary()) {
        if (key == "key0") {
            EXPECT_EQ(position, copy.size() - 1);
        }
        EXPECT_EQ(copy.asDictionary()[key], value) << key;
        ++position;
    }
    // Starts at 1 because key0 now holds -1; multiples of 3 must be gone, and the rest keep their
    // own number.
    for (int i = 1; i < 100; ++i) {
        auto key = "key" + std::to_string(i);
        if (i % 3 == 0)
            EXPECT_FALSE(copy.asDictionary().contains(key)) << key;
        else
            EXPECT_EQ(copy[key], Value(i)) << key;
    }
    EXPECT_EQ(copy["key0"], Value(-1));
    // 100 set, 34 removed, key0 back: 67.
    EXPECT_EQ(copy.size(), 100u - 34u + 1u);
}

TEST(Value, RemovingByAViewOfItsOwnKey)
{
    // Removal is checked on both a small dictionary and a larger one.
    for (int size : { 3, 40 }) {
        Value::Dictionary dictionary;
        for (int i = 0; i < size; ++i)
            dictionary.set("a somewhat long key number " + std::to_string(i), i);
        // The key passed is a reference into the very entry that remove takes out; the count and a
        // neighbour's lookup afterwards show it was still read correctly.
        EXPECT_TRUE(dictionary.remove(dictionary.begin()->first));
        EXPECT_EQ(dictionary.size(), static_cast<std::size_t>(size - 1));
        EXPECT_EQ(dictionary["a somewhat long key number 1"], Value(1));
    }
}

TEST(Value, CopiesDoNotSeeEachOthersChanges)
{
    auto original = Value::dictionary({ { "list", Value::array({ 1 }) }, { "name", "n" } });
    // Changes made on the copy through set or mutableDictionary must leave the original as it was.
    Value copy = original;
    copy.set("name", "changed");
    // find on the mutable dictionary reaches the stored Value, so append grows the copy's nested
    // list in place.
    copy.mutableDictionary().find("list")->append(2);
    EXPECT_EQ(original, Value::dictionary({ { "list", Value::array({ 1 }) }, { "name", "n" } }));
    EXPECT_EQ(copy["list"], Value::array({ 1, 2 }));

    // A Value taken out through operator[] keeps its contents after the dictionary replaces that
    // entry.
    Value list = original["list"];
    original.set("list", "gone");
    EXPECT_EQ(list, Value::array({ 1 }));

    Value bytes = Value::Bytes { 1 };
    Value bytesCopy = bytes;
    // Reassigning the source leaves the earlier copy of its bytes untouched.
    bytes = Value::Bytes { 2 };
    EXPECT_EQ(bytesCopy.asBytes(), Value::Bytes { 1 });
}

TEST(Value, MutatorsOnOtherTypes)
{
    Value number = 5;
    // remove on a value that is not a dictionary changes nothing and answers false.
    EXPECT_FALSE(number.remove("k"));
    EXPECT_EQ(number, Value(5));

    // append replaces a value that is not an array with a new array holding just the item,
    // dropping the 5; set likewise replaces any non-dictionary with a one-entry dictionary.
    number.append("first");
    EXPECT_EQ(number, Value::array({ "first" }));
    number.set("k", 1);
    EXPECT_EQ(number, Value::dictionary({ { "k", 1 } }));

    Value self = Value::array({ 1 });
    self.append(self); // the argument is copied before the array changes
    // The old one-element array becomes the second item; the array does not come to contain
    // itself.
    EXPECT_EQ(self, Value::array({ 1, Value::array({ 1 }) }));
}

}
}
