/*
 * Checks that keyed archives written by NSKeyedArchiver read back through NSKeyedUnarchiver as the
 * same Value, and that malformed input is refused. Round trips go through
 * storagefixtures::keyedArchive. Hand-built object tables go through rawKeyedArchive with a root
 * reference, so shared objects, boxed strings, non-string keys and broken references reach the
 * unarchiver directly. In every such table index 0 holds "$null" and uid(n) refers to the entry at
 * index n. Each broken table must fail with an error in KeyedArchiveErrorDomain, and nesting
 * deeper than kKeyedArchiveMaxDepth must fail as corrupt.
 */
#include "platform/foundation/ns_keyed_archiver.h"
#include "platform/foundation/ns_keyed_unarchiver.h"

#include "tests/support/legacy_fixtures.h"

#include <gtest/gtest.h>

namespace {

using foundation::Value;
using storagefixtures::rawKeyedArchive;
using storagefixtures::uid;

// Builds the class record that an object's "$class" refers to: the first name becomes "$classname"
// and the whole list, most specific first, becomes "$classes". It needs at least one name, since
// the first is read without a check.
Value classRecord(std::initializer_list<Value> names)
{
    return Value::dictionary({ { "$classname", *names.begin() }, { "$classes", Value::array(names) } });
}

TEST(KeyedArchive, ReadsWhatTheArchiverWrites)
{
    // Covers every kind of value the round trip must keep: text, positive and negative integers, a
    // double, a bool, null, bytes, and an array holding a dictionary.
    auto const value = Value::dictionary({
        { "name", "vexa" },
        { "count", 3 },
        { "below zero", -5 },
        { "ratio", 2.5 },
        { "on", true },
        { "nothing", nullptr },
        { "bytes", Value::Bytes { 1, 2, 3 } },
        { "list", Value::array({ "a", Value::dictionary({ { "deep", "b" } }) }) },
    });
    auto read = foundation::NSKeyedUnarchiver::unarchiveObjectWithData(storagefixtures::keyedArchive(value));
    ASSERT_TRUE(read) << read.error().description();
    EXPECT_EQ(*read, value);
}

// The archive's texts pass through the property-list library as C strings: one holding a NUL
// would be written cut short, and a login saved so would read back as another.
TEST(KeyedArchive, ATextHoldingANulIsNotWritten)
{
    using namespace std::string_literals;
    // The NUL sits in a different place in each case: a top-level text, an array element, a
    // dictionary key, and a text two containers deep. Archiving must fail for every one.
    for (auto const& value : { Value("a\0b"s), Value::array({ "ok", Value("\0"s) }), Value::dictionary({ { "t\0ken"s, "x" } }),
             Value::dictionary({ { "list", Value::array({ Value::dictionary({ { "deep", Value("b\0"s) } }) }) } }) }) {
        EXPECT_FALSE(foundation::NSKeyedArchiver::archivedDataWithRootObject(value)) << ::testing::PrintToString(value);
    }
    // Plain text still archives, which shows that the NUL alone causes the failures above.
    EXPECT_TRUE(foundation::NSKeyedArchiver::archivedDataWithRootObject(Value::dictionary({ { "token", "no nul" } })));
}

// Nil is a reference to object 0 alone: a login whose token is the text "$null" keeps it.
TEST(KeyedArchive, TheTextOfNilIsAStringAnywhereButInObjectZero)
{
    // "$null" appears as a dictionary value and as an array element, beside real nulls. Only
    // references to object 0 may turn into null, so both texts must come back unchanged.
    auto const value = Value::dictionary({ { "token", "$null" }, { "none", nullptr }, { "list", Value::array({ "$null", nullptr }) } });
    auto read = foundation::NSKeyedUnarchiver::unarchiveObjectWithData(storagefixtures::keyedArchive(value));
    ASSERT_TRUE(read) << read.error().description();
    EXPECT_EQ(*read, value);
}

TEST(KeyedArchive, ReadsStringObjectsAndSharedObjects)
{
    // The archiver writes one object for equal values and boxes some strings as NSString.
    auto const objects = Value::array({
        "$null",
        Value::dictionary({ { "NS.keys", Value::array({ uid(2), uid(3) }) },
            { "NS.objects", Value::array({ uid(4), uid(4) }) }, { "$class", uid(5) } }),
        "first",
        "second",
        Value::dictionary({ { "NS.string", "shared" }, { "$class", uid(6) } }),
        classRecord({ "NSDictionary", "NSObject" }),
        classRecord({ "NSMutableString", "NSString", "NSObject" }),
    });
    // The root uid(1) is the dictionary. Its keys 2 and 3 read "first" and "second", and both
    // values point at object 4, an NSMutableString box whose "NS.string" is unwrapped to "shared".
    auto read = foundation::NSKeyedUnarchiver::unarchiveObjectWithData(rawKeyedArchive(objects, uid(1)));
    ASSERT_TRUE(read) << read.error().description();
    EXPECT_EQ(*read, Value::dictionary({ { "first", "shared" }, { "second", "shared" } }));
}

TEST(KeyedArchive, LeavesOutEntriesWhoseKeyIsNotAString)
{
    // The keys point at object 2, the integer 7, and object 3, "kept", and both values point at
    // object 3. The entry with the integer key is dropped without an error, which leaves "kept"
    // mapped to itself.
    auto const objects = Value::array({
        "$null",
        Value::dictionary({ { "NS.keys", Value::array({ uid(2), uid(3) }) },
            { "NS.objects", Value::array({ uid(3), uid(3) }) }, { "$class", uid(4) } }),
        7,
        "kept",
        classRecord({ "NSDictionary", "NSObject" }),
    });
    auto read = foundation::NSKeyedUnarchiver::unarchiveObjectWithData(rawKeyedArchive(objects, uid(1)));
    ASSERT_TRUE(read) << read.error().description();
    EXPECT_EQ(*read, Value::dictionary({ { "kept", "kept" } }));
}

// One malformed table per instance. name labels the instance through PrintTo and the name
// generator below, root is the reference handed to rawKeyedArchive, and code is the error code the
// failure must carry.
struct BrokenArchive {
    char const* name;
    Value objects;
    Value root;
    std::int64_t code;
};

void PrintTo(BrokenArchive const& c, std::ostream* os) { *os << c.name; }

Value dictionaryClass() { return classRecord({ "NSDictionary", "NSObject" }); }

Value dictionaryOf(Value keys, Value objects, Value classReference)
{
    return Value::dictionary({ { "NS.keys", keys }, { "NS.objects", objects }, { "$class", classReference } });
}

class KeyedArchiveBroken : public testing::TestWithParam<BrokenArchive> { };

TEST_P(KeyedArchiveBroken, FailsWithoutReadingOutOfBounds)
{
    auto const& c = GetParam();
    auto read = foundation::NSKeyedUnarchiver::unarchiveObjectWithData(rawKeyedArchive(c.objects, c.root));
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().domain, foundation::KeyedArchiveErrorDomain);
    EXPECT_EQ(read.error().code, c.code);
}

// Each case breaks one thing. KeyOutsideTable refers to uid(9) in a three-entry table.
// RootNotAReference gives the plain integer 1 where a uid is needed. KeysAndObjectsDoNotPair has
// one key and no value. DictionaryHoldsItself points its value back at uid(1), forming a cycle.
// UnknownClass is otherwise well formed, so only that case expects KeyedArchiveUnknownClass rather
// than KeyedArchiveCorrupt.
INSTANTIATE_TEST_SUITE_P(Cases, KeyedArchiveBroken,
    testing::Values(
        BrokenArchive { "RootOutsideTable", Value::array({ "$null" }), uid(1), foundation::KeyedArchiveCorrupt },
        BrokenArchive { "RootNotAReference", Value::array({ "$null", "x" }), Value(1), foundation::KeyedArchiveCorrupt },
        BrokenArchive { "KeyOutsideTable",
            Value::array({ "$null", dictionaryOf(Value::array({ uid(9) }), Value::array({ uid(0) }), uid(2)), dictionaryClass() }),
            uid(1), foundation::KeyedArchiveCorrupt },
        BrokenArchive { "ValueOutsideTable",
            Value::array({ "$null", dictionaryOf(Value::array({ uid(3) }), Value::array({ uid(40) }), uid(2)), dictionaryClass(), "k" }),
            uid(1), foundation::KeyedArchiveCorrupt },
        BrokenArchive { "ValueNotAReference",
            Value::array({ "$null", dictionaryOf(Value::array({ uid(3) }), Value::array({ 3 }), uid(2)), dictionaryClass(), "k" }),
            uid(1), foundation::KeyedArchiveCorrupt },
        BrokenArchive { "KeysAndObjectsDoNotPair",
            Value::array({ "$null", dictionaryOf(Value::array({ uid(3) }), Value::array({}), uid(2)), dictionaryClass(), "k" }),
            uid(1), foundation::KeyedArchiveCorrupt },
        BrokenArchive { "DictionaryHoldsItself",
            Value::array({ "$null", dictionaryOf(Value::array({ uid(3) }), Value::array({ uid(1) }), uid(2)), dictionaryClass(), "k" }),
            uid(1), foundation::KeyedArchiveCorrupt },
        BrokenArchive { "ClassOutsideTable",
            Value::array({ "$null", dictionaryOf(Value::array({}), Value::array({}), uid(7)) }), uid(1), foundation::KeyedArchiveCorrupt },
        BrokenArchive { "ClassRecordWithoutClasses",
            Value::array({ "$null", dictionaryOf(Value::array({}), Value::array({}), uid(2)), "not a class" }), uid(1),
            foundation::KeyedArchiveCorrupt },
        BrokenArchive { "ObjectWithoutClass", Value::array({ "$null", Value::dictionary({ { "NS.objects", Value::array({}) } }) }),
            uid(1), foundation::KeyedArchiveCorrupt },
        BrokenArchive { "UnknownClass",
            Value::array({ "$null", Value::dictionary({ { "NS.time", 1.0 }, { "$class", uid(2) } }), classRecord({ "NSDate", "NSObject" }) }),
            uid(1), foundation::KeyedArchiveUnknownClass }),
    [](auto const& info) { return std::string(info.param.name); });

TEST(KeyedArchive, DeepNestingFailsInsteadOfExhaustingTheStack)
{
    // Each array holds the next one; the last is empty.
    std::size_t const depth = foundation::kKeyedArchiveMaxDepth + 10;
    // Index 0 is "$null" and index 1 is the NSArray class record that every array's "$class"
    // refers to.
    Value::Array objects { "$null", classRecord({ "NSArray", "NSObject" }) };
    for (std::size_t i = 0; i < depth; ++i) {
        // The array about to be pushed takes index size(), so it refers to the index after that.
        // The first push lands at 2 and holds uid(3), and the root uid(2) is the outermost array.
        auto const next = objects.size() + 1;
        objects.push_back(Value::dictionary(
            { { "NS.objects", i + 1 < depth ? Value::array({ uid(next) }) : Value::array({}) }, { "$class", uid(1) } }));
    }
    auto read = foundation::NSKeyedUnarchiver::unarchiveObjectWithData(rawKeyedArchive(Value(objects), uid(2)));
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().code, foundation::KeyedArchiveCorrupt);
}

TEST(KeyedArchive, RefusesWhatIsNotAKeyedArchive)
{
    // These bytes are not a property list at all.
    Value::Bytes const noise { 'n', 'o', 't', ' ', 'a', ' ', 'p', 'l', 'i', 's', 't' };
    EXPECT_EQ(foundation::NSKeyedUnarchiver::unarchiveObjectWithData(noise).error().code, foundation::KeyedArchiveNotAnArchive);
    EXPECT_EQ(foundation::NSKeyedUnarchiver::unarchiveObjectWithData({}).error().code, foundation::KeyedArchiveNotAnArchive);
    // A well-formed object table that names another archiver in its header is still refused as not
    // an archive.
    auto const otherArchiver = rawKeyedArchive(Value::array({ "$null", "x" }), uid(1), "SomeOtherArchiver");
    EXPECT_EQ(foundation::NSKeyedUnarchiver::unarchiveObjectWithData(otherArchiver).error().code, foundation::KeyedArchiveNotAnArchive);
}

}
