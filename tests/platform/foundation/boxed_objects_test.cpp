/*
 * Tests the Objective-C style object layer in foundation. It covers boxing a Value into objects
 * and unboxing it back, NSNumber type codes, the concrete class names the runtime reports, sending
 * messages by selector name through objc::send, and the named exceptions raised on misuse. It also
 * checks the mutable dictionary, mutable data and NSUUID. SetUp registers the foundation classes
 * before every test, so objc::classNamed can find them by name.
 */
#include "platform/foundation/boxing.h"
#include "platform/foundation/ns_array.h"
#include "platform/foundation/ns_data.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_null.h"
#include "platform/foundation/ns_number.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/ns_uuid.h"
#include "platform/foundation/register_foundation_classes.h"
#include "platform/objc/class.h"
#include "platform/objc/exception.h"
#include "platform/objc/registry.h"
#include "platform/objc/send.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

using namespace foundation;

namespace {

class BoxedObjects : public testing::Test {
protected:
    // Runs before each test of this fixture, so registration happens many times in one test run.
    void SetUp() override { registerFoundationClasses(); }
};

TEST_F(BoxedObjects, ValuesSurviveABoxingRoundTrip)
{
    // One case per Value kind. INT64_MAX checks that integers are not carried through a double,
    // "héllo" checks non-ASCII text, and nested containers check recursion.
    Value const cases[] = {
        nullptr,
        true,
        false,
        Value(0),
        Value(1),
        Value(-42),
        Value(INT64_MAX),
        Value(1.0),
        Value(2.5),
        Value(""),
        Value("héllo"),
        Value::array({}),
        Value::array({ 1, 1.0, true, "x", nullptr }),
        Value::dictionary({}),
        Value::dictionary({ { "z", 1 }, { "a", Value::array({ false }) }, { "m", Value::dictionary({ { "k", "v" } }) } }),
        Value(Value::Bytes { 0, 255, 7 }),
    };
    for (auto const& value : cases) {
        Value back = unbox(box(value));
        EXPECT_EQ(back, value);
        // Type is checked apart from equality, so Value(1) coming back as the double 1.0 is caught
        // whatever Value's == allows.
        EXPECT_EQ(back.type(), value.type());
        // The keys "z", "a", "m" are not in sorted order, so matching key lists show that boxing
        // and unboxing keep insertion order.
        if (value.isDictionary()) {
            std::vector<std::string> keys, backKeys;
            for (auto const& [k, v] : value.asDictionary())
                keys.push_back(k);
            for (auto const& [k, v] : back.asDictionary())
                backKeys.push_back(k);
            EXPECT_EQ(backKeys, keys);
        }
    }
}

TEST_F(BoxedObjects, NumbersKeepTheirTypeCodeAndBooleansStayApart)
{
    struct Case {
        Ref<NSNumber> number;
        std::string code;
        bool boolean;
        Value unboxed;
    };
    // numberWithBool and numberWithChar both report "c". Only isBoolean tells them apart, and it
    // makes the boolean unbox to true rather than 1. UINT64_MAX is past the int64 range, so it
    // unboxes as a double.
    Case const cases[] = {
        { NSNumber::numberWithBool(true), "c", true, true },
        { NSNumber::numberWithChar(1), "c", false, 1 },
        { NSNumber::numberWithInt(-3), "i", false, -3 },
        { NSNumber::numberWithUnsignedInt(3), "I", false, 3 },
        { NSNumber::numberWithLongLong(1LL << 40), "q", false, 1LL << 40 },
        { NSNumber::numberWithUnsignedLongLong(UINT64_MAX), "Q", false, static_cast<double>(UINT64_MAX) },
        { NSNumber::numberWithFloat(0.5f), "f", false, 0.5 },
        { NSNumber::numberWithDouble(0.1), "d", false, 0.1 },
    };
    for (auto const& c : cases) {
        EXPECT_EQ(c.number->objCType(), c.code);
        EXPECT_EQ(c.number->isBoolean(), c.boolean);
        EXPECT_EQ(unbox(c.number), c.unboxed) << c.code;
    }
    // The extreme integers read back unchanged through their own accessors, even though unboxing
    // UINT64_MAX gave a double.
    EXPECT_EQ(NSNumber::numberWithUnsignedLongLong(UINT64_MAX)->unsignedLongLongValue(), UINT64_MAX);
    EXPECT_EQ(NSNumber::numberWithLongLong(INT64_MIN)->longLongValue(), INT64_MIN);
    // stringValue gives the short form "0.1", not the full binary expansion of the double.
    EXPECT_EQ(NSNumber::numberWithDouble(0.1)->stringValue(), "0.1");
}

TEST_F(BoxedObjects, ConcreteClassesAnswerTheirRunTimeNames)
{
    struct Case {
        Ref<NSObject> object;
        std::string_view name;
        objc::Class* kind;
    };
    // The concrete class depends on contents: an empty immutable array is "__NSArray0", while a
    // one-element array is "__NSArrayI".
    Case const cases[] = {
        { NSArray::create(), "__NSArray0", NSArray::staticClass() },
        { NSArray::create({ NSNull::null() }), "__NSArrayI", NSArray::staticClass() },
        { NSMutableArray::create(), "__NSArrayM", NSMutableArray::staticClass() },
        { NSDictionary::create(), "__NSDictionary0", NSDictionary::staticClass() },
        { NSMutableDictionary::create(), "__NSDictionaryM", NSMutableDictionary::staticClass() },
        { NSData::create(), "_NSZeroData", NSData::staticClass() },
        { NSMutableData::create(), "NSConcreteMutableData", NSMutableData::staticClass() },
        { NSUUID::UUID(), "__NSConcreteUUID", NSUUID::staticClass() },
        // Allocating a public class gives its concrete class.
        { objc::classNamed("NSMutableArray")->newInstance(), "__NSArrayM", NSMutableArray::staticClass() },
        { objc::classNamed("NSMutableDictionary")->newInstance(), "__NSDictionaryM", NSMutableDictionary::staticClass() },
        { objc::classNamed("NSNull")->newInstance(), "NSNull", NSNull::staticClass() },
    };
    for (auto const& c : cases) {
        ASSERT_TRUE(c.object);
        EXPECT_EQ(c.object->className(), c.name);
        EXPECT_TRUE(c.object->isKindOfClass(c.kind)) << c.name;
        // Looking up the concrete name must give the very class object the instance points to.
        EXPECT_EQ(objc::classNamed(c.name), c.object->isa()) << c.name;
    }
    // Allocating NSNull by name gives the shared singleton, not a new object.
    EXPECT_EQ(objc::classNamed("NSNull")->newInstance(), NSNull::null());
}

TEST_F(BoxedObjects, MethodsAreReachedByName)
{
    auto array = objc::classNamed("NSMutableArray")->newInstance();
    objc::send(array, "addObject:", NSString::create("one"));
    // A std::string argument stands in for an object. Reading it back with send<std::string> below
    // shows it is stored as text.
    objc::send(array, "addObject:", std::string("two"));
    EXPECT_EQ(objc::send<unsigned long>(array, "count"), 2u);
    EXPECT_EQ(objc::send<std::string>(array, "objectAtIndex:", 1UL), "two");

    // The argument is 7 UTF-8 bytes, but length answers 4, so length does not count bytes.
    auto text = objc::sendClass<Ref<NSObject>>("NSString", "stringWithUTF8String:", "h\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(objc::send<unsigned long>(text, "length"), 4u);
    EXPECT_TRUE(objc::send<bool>(text, "isEqualToString:", std::string("h\xC3\xA9\xF0\x9F\x98\x80")));

    auto number = objc::sendClass<Ref<NSObject>>("NSNumber", "numberWithInt:", 7);
    // An int-made number answers doubleValue through the same by-name path.
    EXPECT_EQ(objc::send<double>(number, "doubleValue"), 7.0);
}

TEST_F(BoxedObjects, MisuseRaisesThePlatformExceptions)
{
    auto array = NSMutableArray::create();
    // Returns the raised exception's name, or an empty string if the call did not throw, so a
    // missing exception fails the comparison.
    auto raisedName = [](auto&& call) -> std::string {
        try {
            call();
        } catch (objc::Exception const& e) {
            return e.name();
        }
        return "";
    };
    EXPECT_EQ(raisedName([&] { objc::send<Ref<NSObject>>(array, "objectAtIndex:", 0UL); }), "NSRangeException");
    EXPECT_EQ(raisedName([&] { objc::send(array, "addObject:", Ref<NSObject>()); }), "NSInvalidArgumentException");
    // Inserting at index 2 of an empty array is past its count of 0.
    EXPECT_EQ(raisedName([&] { objc::send(array, "insertObject:atIndex:", NSNull::null(), 2UL); }), "NSRangeException");
    EXPECT_EQ(raisedName([&] { NSMutableDictionary::create()->setObject(nullptr, "k"); }), "NSInvalidArgumentException");
    // None of the failed calls left anything behind in the array.
    EXPECT_EQ(array->count(), 0u);
}

TEST_F(BoxedObjects, MutableDictionaryKeepsFirstPositionOfAKey)
{
    auto dictionary = NSMutableDictionary::create();
    dictionary->setObject(NSString::create("1").get(), "b");
    dictionary->setObject(NSString::create("2").get(), "a");
    // Setting "b" again replaces its value, but the next checks show it keeps its first position
    // ahead of "a".
    dictionary->setObject(NSString::create("3").get(), "b");
    EXPECT_EQ(unbox(dictionary), Value::dictionary({ { "b", "3" }, { "a", "2" } }));
    EXPECT_EQ(dictionary->entries().front().first, "b");
    dictionary->removeObjectForKey("b");
    EXPECT_EQ(dictionary->count(), 1u);
}

TEST_F(BoxedObjects, MutableDataAppendsItself)
{
    auto data = NSMutableData::create({ 1, 2, 3 });
    // The array is appended to itself. The six-byte result shows that exactly the three bytes
    // present before the call were appended.
    data->appendData(data.get());
    EXPECT_EQ(data->bytes(), (NSData::Bytes { 1, 2, 3, 1, 2, 3 }));
}

TEST_F(BoxedObjects, UUIDsAreVersionFourAndParse)
{
    auto uuid = NSUUID::UUID();
    std::string text = uuid->UUIDString();
    // 32 hex digits and 4 hyphens.
    ASSERT_EQ(text.size(), 36u);
    // Index 14 is the first character of the third group, the version digit.
    EXPECT_EQ(text[14], '4');
    EXPECT_NE(text, NSUUID::UUID()->UUIDString());
    auto parsed = NSUUID::fromString(text);
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(parsed->isEqual(uuid.get()));
    // Refused cases: empty text, wrong shape, a last group one digit short, an 'x' where a hyphen
    // belongs, and a non-hex 'G'.
    for (auto bad : { "", "not-a-uuid", "E621E1F8-C36C-495A-93FC-0C247A3E6E5", "E621E1F8xC36C-495A-93FC-0C247A3E6E5F", "G621E1F8-C36C-495A-93FC-0C247A3E6E5F" })
        EXPECT_FALSE(NSUUID::fromString(bad)) << bad;
}

// Identifiers made on several threads at once are all different and all of version 4 (each
// thread draws from a generator of its own, seeded apart from the others).
TEST_F(BoxedObjects, UUIDsFromManyThreadsAreDistinct)
{
    constexpr int threads = 4;
    constexpr int each = 2000;
    // Each worker writes only its own vector, so the workers share nothing that needs a lock.
    std::vector<std::vector<std::string>> made(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&made, t] {
            for (int i = 0; i < each; ++i)
                made[t].push_back(NSUUID::UUID()->UUIDString());
        });
    // Joining before reading makes every worker's writes visible to this thread.
    for (auto& worker : workers)
        worker.join();
    std::set<std::string> distinct;
    for (auto const& texts : made)
        for (auto const& text : texts) {
            EXPECT_EQ(text[14], '4') << text;
            // Index 19 is the variant digit, one of 8, 9, A or B; upper case is expected.
            EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos) << text;
            distinct.insert(text);
        }
    // 4 threads times 2000 identifiers: all 8000 must be distinct.
    EXPECT_EQ(distinct.size(), std::size_t(threads * each));
}

}
