/*
 * Checks what sync plugin answers look like to a page and as raw bytes. Each SyncCase sets the
 * recording plugin's next answer, the page calls execSync on it, and the answer's typeof and JSON
 * text are compared. The byte tests read the NSData the result makers return, both directly and
 * from several threads at once.
 */
#include "platform/foundation/ns_number.h"
#include "runtime/plugin/tg_plugin.h"
#include "tests/runtime/support/runtime_fixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using foundation::Value;

struct SyncCase {
    char const* name;
    // Builds the answer, and a null Ref here means no answer at all.
    Ref<foundation::NSData> (*make)();
    // What the page sees: [typeof answer, JSON text or "undefined"].
    char const* type;
    char const* json;
};

class SyncResults : public RuntimeFixture, public ::testing::WithParamInterface<SyncCase> { };

TEST_P(SyncResults, ReachThePageAsTheValueTheyStandFor)
{
    startApp("");
    // Set before the page calls rec's answer action, which returns it.
    RTRecordingPlugin::nextAnswer() = GetParam().make();

    // The script returns a pair so that undefined, which JSON.stringify cannot express, is told
    // apart from null.
    auto seen = pageValue(R"JS((function () {
        var v = vexa.bridge.execSync('rec', 'answer', []);
        return [typeof v, v === undefined ? 'undefined' : JSON.stringify(v)];
    })())JS");

    EXPECT_EQ(seen, Value::array({ GetParam().type, GetParam().json }));
}

// Null gives object and null, while undefined and a null Ref both give undefined. Raw bytes always
// arrive as a string, even text that reads like a boolean or JSON.
INSTANTIATE_TEST_SUITE_P(Makers, SyncResults, ::testing::Values(
    SyncCase { "null", [] { return TGPlugin::resultWithNull(); }, "object", "null" },
    SyncCase { "undefined", [] { return TGPlugin::resultWithUndefined(); }, "undefined", "undefined" },
    SyncCase { "nil", [] { return Ref<foundation::NSData>(); }, "undefined", "undefined" },
    SyncCase { "bool", [] { return TGPlugin::resultWithBool(true); }, "boolean", "true" },
    SyncCase { "int", [] { return TGPlugin::resultWithInt(-42); }, "number", "-42" },
    SyncCase { "double", [] { return TGPlugin::resultWithDouble(2.5); }, "number", "2.5" },
    SyncCase { "string", [] { return TGPlugin::resultWithString("a\"b\u2028c'"); }, "string", "\"a\\\"b\\u2028c'\"" },
    SyncCase { "json", [] { return TGPlugin::resultWithJSON(Value::dictionary({ { "a", Value::array({ 1, "x" }) } })); },
        "object", "{\"a\":[1,\"x\"]}" },
    SyncCase { "array", [] { return TGPlugin::resultWithArray({ 1, false }); }, "object", "[1,false]" },
    SyncCase { "number", [] { return TGPlugin::resultWithNubmer(foundation::NSNumber::numberWithDouble(0.5).get()); },
        "number", "0.5" },
    SyncCase { "raw text as it stands", [] { return TGPlugin::rawBytesResult("true"); }, "string", "\"true\"" },
    SyncCase { "raw storage item", [] { return TGPlugin::rawBytesResult("string:{\"x\":1}"); }, "string",
        "\"string:{\\\"x\\\":1}\"" }),
    [](auto const& info) {
        // Spaces in names become underscores so gtest accepts them.
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(SyncResultBytes, AreTheValuesJsonTextForCodeThatReadsThemAsData)
{
    // The answer's bytes are the JSON text itself, compact and in insertion order.
    auto json = TGPlugin::resultWithJSON(Value::dictionary({ { "a", Value::array({ 1, 2.5, "x" }) } }));
    std::string const expected = R"({"a":[1,2.5,"x"]})";

    EXPECT_EQ(std::string(json->bytes().begin(), json->bytes().end()), expected);
    EXPECT_EQ(json->length(), expected.size());
    auto same = foundation::NSData::create(foundation::NSData::Bytes(expected.begin(), expected.end()));
    // Equal both ways to data built from the same text.
    EXPECT_TRUE(same->isEqualToData(json.get()));
    EXPECT_TRUE(json->isEqual(same.get()));
    auto undefined = TGPlugin::resultWithUndefined();
    // The undefined maker's bytes are the word undefined, which is not JSON.
    EXPECT_EQ(std::string(undefined->bytes().begin(), undefined->bytes().end()), "undefined");
}

TEST(SyncResultBytes, ReadFirstOnSeveralThreadsAtOnceAreTheSameText)
{
    // The bytes are first read here by eight threads at once, and each must see the same whole
    // text.
    auto answer = TGPlugin::resultWithArray({ "one", 2, false });
    std::vector<std::string> seen(8);
    std::vector<std::thread> readers;
    for (std::size_t i = 0; i < seen.size(); ++i)
        readers.emplace_back([&, i] { seen[i] = std::string(answer->bytes().begin(), answer->bytes().end()); });
    for (auto& reader : readers)
        reader.join();

    EXPECT_EQ(seen, std::vector<std::string>(8, R"(["one",2,false])"));
}

}
