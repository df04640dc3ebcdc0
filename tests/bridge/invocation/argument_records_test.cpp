// Argument records: which native argument each record type gives, and how records line up with
// a method's parameters.

#include "tests/bridge/invocation/invocation_fixture.h"

#include "platform/foundation/boxing.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_string.h"

namespace {

using foundation::Value;

// Each test gets a fresh probe kept under probeKey; exec calls a selector on it through "__exec"
// and uses the records as its arguments.
class ArgumentRecordTest : public InvocationTest {
protected:
    Ref<InvocationProbe> probe = objc::make<InvocationProbe>();
    std::string probeKey = keep(probe);

    void exec(char const* selector, Value::Array records) { sync("__exec", { probeKey, selector, std::move(records) }); }
};

TEST_F(ArgumentRecordTest, ExtraRecordsAreIgnoredAndMissingOnesLeaveZero)
{
    // Four records for three parameters drop the fourth. One record leaves the other two at 0, and
    // no records leave all three at 0.
    exec("setA:b:c:", argumentRecords({ { "number", 1 }, { "number", 2 }, { "number", 3 }, { "number", 4 } }));
    EXPECT_EQ(probe->receivedAll, (std::vector<Value> { 1, 2, 3 }));

    exec("setA:b:c:", argumentRecords({ { "number", 5 } }));
    EXPECT_EQ(probe->receivedAll, (std::vector<Value> { 5, 0, 0 }));

    exec("setA:b:c:", {});
    EXPECT_EQ(probe->receivedAll, (std::vector<Value> { 0, 0, 0 }));
}

TEST_F(ArgumentRecordTest, ObjectRecordsGiveTheirObjects)
{
    auto other = objc::make<InvocationProbe>();
    std::string otherKey = keep(other);

    exec("takeObject:", argumentRecords({ { "object", otherKey } }));
    EXPECT_EQ(probe->receivedObject, other);

    // A "String" record arrives as an NSString.
    exec("takeObject:", argumentRecords({ { "String", "hello" } }));
    auto text = objc::ref_cast<foundation::NSString>(probe->receivedObject);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string(), "hello");

    // A "jsonObject" record holding a dictionary or an array arrives as a boxed collection that
    // unboxes to the same value.
    exec("takeObject:", argumentRecords({ { "jsonObject", Value::dictionary({ { "a", 1 } }) } }));
    EXPECT_EQ(foundation::unbox(probe->receivedObject), Value::dictionary({ { "a", 1 } }));

    exec("takeObject:", argumentRecords({ { "jsonObject", Value::array({ 1, "two" }) } }));
    EXPECT_EQ(foundation::unbox(probe->receivedObject), Value::array({ 1, "two" }));

    // A "null" record gives nil, whatever its value.
    exec("takeObject:", argumentRecords({ { "null", "anything" } }));
    EXPECT_FALSE(probe->receivedObject);

    // Set beforehand so that nil can only come from the call itself.
    probe->receivedObject = other;
    exec("takeObject:", argumentRecords({ { "object", "no such key" } }));
    EXPECT_FALSE(probe->receivedObject) << "an unknown key is nil";
}

TEST_F(ArgumentRecordTest, UnusableRecordsLeaveTheArgumentUnset)
{
    struct Case {
        char const* what;
        char const* selector;
        Value record;
    };
    auto other = objc::make<InvocationProbe>();
    std::string otherKey = keep(other);
    for (auto const& c : {
             Case { "jsonObject without a collection", "takeObject:", record("jsonObject", 5) },
             Case { "an unknown type", "takeObject:", record("weird", otherKey) },
             Case { "a record without a type", "takeObject:", Value::dictionary({ { "value", otherKey } }) },
             Case { "a number for an object", "takeObject:", record("number", 5) },
             Case { "a struct key that holds no struct", "takeObject:", record("struct", otherKey) },
         }) {
        // Each case starts from a non-nil object, so nullptr proves the call ran and passed a zero
        // argument.
        probe->receivedObject = other;
        exec(c.selector, { c.record });
        EXPECT_EQ(probe->receivedObject, nullptr) << c.what;
    }
    // A string value beforehand, so 0 afterwards shows the number parameter was passed as zero.
    probe->received = "untouched";
    exec("takei:", { record("object", otherKey) });
    EXPECT_EQ(probe->received, 0) << "an object for a number";
}

TEST_F(ArgumentRecordTest, SelectorsAndRectangles)
{
    exec("takeSelector:", argumentRecords({ { "@selector", "viewDidLoad" } }));
    EXPECT_EQ(probe->receivedSelector, objc::Sel("viewDidLoad"));

    exec("takeRect:", argumentRecords({ { "CGRect", Value::dictionary({ { "x", 1.1 }, { "y", 2 }, { "w", 30 }, { "h", 40.5 } }) } }));
    // Each member passes through float, so 1.1 arrives as float(1.1), not the double 1.1.
    EXPECT_EQ(probe->receivedRect, (CGRect { { static_cast<float>(1.1), 2 }, { 30, 40.5 } })) << "members pass through floats";

    exec("takeRect:", argumentRecords({ { "@selector", "viewDidLoad" } }));
    // A record of the wrong kind gives an all-zero rectangle.
    EXPECT_EQ(probe->receivedRect, CGRect {}) << "a selector for a rectangle";
}

TEST_F(ArgumentRecordTest, AStructureReturnedByOneCallArrivesIntactInAnother)
{
    // "sample" returns a structure kept under a key; a "struct" record with that key passes a copy
    // into the next call.
    std::string sampleKey = keyOf(sync("__exec", { probeKey, "sample" }));

    exec("takeSample:", argumentRecords({ { "struct", sampleKey } }));

    EXPECT_EQ(probe->receivedSample.weight, 2.5);
    EXPECT_EQ(probe->receivedSample.grade, 'A');
}

TEST_F(ArgumentRecordTest, AStructureOfAnotherTypeIsNotCopiedIntoAParameter)
{
    // The sample is 16 bytes, a rectangle 32: copying it would read past the sample.
    std::string sampleKey = keyOf(sync("__exec", { probeKey, "sample" }));
    std::string rectKey = keyOf(sync("__exec", { probeKey, "bounds" }));

    // Only a structure of the parameter's own type is copied: the sample's key leaves the
    // rectangle zero, while the rectangle's key passes 1, 2, 3, 4.
    exec("takeRect:", argumentRecords({ { "struct", sampleKey } }));
    EXPECT_EQ(probe->receivedRect, CGRect {});

    exec("takeRect:", argumentRecords({ { "struct", rectKey } }));
    EXPECT_EQ(probe->receivedRect, (CGRect { { 1, 2 }, { 3, 4 } }));
}

}
