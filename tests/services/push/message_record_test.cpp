/*
 * Tests how push payloads are turned into records for the page, and the helpers behind that. These
 * are packageApsMessage's rules for title, content, payload, aps, type and silence,
 * stringWithFormat's filling of object placeholders and its length bound, the push version checks,
 * and the JSON helpers. The fixture starts the app and writes an English strings table into the
 * main bundle, which the "loc-key" cases look up.
 */
#include "platform/foundation/bundle.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/json.h"
#include "services/push/push_message_record.h"
#include "tests/platform/foundation/value_printer.h"
#include "tests/services/push/push_fixture.h"

#include <gtest/gtest.h>

namespace {

using foundation::Value;
using pushtest::json;
using namespace services::push;

// The display name and the format texts remote payloads name by "loc-key".
class MessageRecords : public PushFixture {
protected:
    MessageRecords()
    {
        start();
        auto const strings = foundation::NSBundle::mainBundle()->bundlePath() / "en.lproj" / "Localizable.strings";
        auto& files = foundation::NSFileManager::defaultManager();
        EXPECT_TRUE(files.createDirectoryAtPath(strings.parent_path(), true));
        // PLAIN has no placeholders, GREETING has two %@, and ODD mixes %s, %d, a positional %1$@
        // and %%, to show that only object placeholders are filled.
        EXPECT_TRUE(files.writeFileAtomically(strings,
            "\"PLAIN\" = \"No arguments\";\n"
            "\"GREETING\" = \"Hello %@ from %@\";\n"
            "\"ODD\" = \"Say %s and %d, %1$@ at 100%%\";\n"));
    }
};

// message is JSON or plain text (see below), record is the expected record as JSON, and silent is
// the expected silent flag.
struct PackagingCase {
    char const* label;
    char const* message;
    char const* type;
    char const* record;
    bool silent;
};

class Packaging : public MessageRecords, public ::testing::WithParamInterface<PackagingCase> { };

TEST_P(Packaging, GivesTheRecordOfItsRule)
{
    auto const& item = GetParam();
    // Text starting with {, [, " or a digit is parsed as JSON, so "7" becomes the number 7 and a
    // quoted case becomes a JSON string. Anything else, such as "hello", stays a plain string.
    Value const message = item.message[0] == '{' || item.message[0] == '[' || item.message[0] == '"' || isdigit(item.message[0])
        ? json(item.message)
        : Value(item.message);
    // The type passed in is the requested one; a silent result reports "receive" instead.
    auto const packaged = packageApsMessage(message, item.type);
    EXPECT_EQ(packaged.record, json(item.record));
    EXPECT_EQ(packaged.silent, item.silent);
}

// Traces. content-available without an alert body is silent with type "receive" even when "click"
// is asked; with a body it is neither. A payload text becomes an object only when it parses to a
// dictionary ("[1]" stays text). Without a "payload" key, or with a number payload, the record
// payload is the message minus "aps", and null when nothing is left. Without aps but with title,
// content and payload, these are taken as given. A number message gives empty title and content.
INSTANTIATE_TEST_SUITE_P(Cases, Packaging, ::testing::Values(
    PackagingCase { "silent", R"({"aps": {"content-available": 1}, "k": 1})", "click",
        R"({"title": "Demo", "content": "", "payload": {"k": 1}, "aps": {"content-available": 1}, "type": "receive"})", true },
    PackagingCase { "silent_alone", R"({"aps": {"content-available": 1, "alert": {"title": "no body"}}})", "click",
        R"({"title": "Demo", "content": "", "payload": null, "aps": {"content-available": 1, "alert": {"title": "no body"}}, "type": "receive"})", true },
    PackagingCase { "silent_with_an_alert_body", R"({"aps": {"content-available": 1, "alert": {"body": "Hi"}}})", "click",
        R"({"title": "Demo", "content": "Hi", "payload": null, "aps": {"content-available": 1, "alert": {"body": "Hi"}}, "type": "click"})", false },
    PackagingCase { "alert_body", R"({"aps": {"alert": {"title": "T", "body": "Hi"}}, "payload": "{\"a\": 1}"})", "receive",
        R"({"title": "Demo", "content": "Hi", "payload": {"a": 1}, "aps": {"alert": {"title": "T", "body": "Hi"}}, "type": "receive"})", false },
    PackagingCase { "loc_key", R"({"aps": {"alert": {"loc-key": "PLAIN"}}})", "receive",
        R"({"title": "Demo", "content": "No arguments", "payload": null, "aps": {"alert": {"loc-key": "PLAIN"}}, "type": "receive"})", false },
    PackagingCase { "loc_key_empty_args", R"({"aps": {"alert": {"loc-key": "GREETING", "loc-args": []}}})", "receive",
        R"({"title": "Demo", "content": "Hello %@ from %@", "payload": null, "aps": {"alert": {"loc-key": "GREETING", "loc-args": []}}, "type": "receive"})", false },
    PackagingCase { "loc_key_too_few_args", R"({"aps": {"alert": {"loc-key": "GREETING", "loc-args": ["Ann"]}}})", "receive",
        R"({"title": "Demo", "content": "Hello Ann from ", "payload": null, "aps": {"alert": {"loc-key": "GREETING", "loc-args": ["Ann"]}}, "type": "receive"})", false },
    PackagingCase { "loc_key_s_and_d_stay", R"({"aps": {"alert": {"loc-key": "ODD", "loc-args": ["x", 2]}}})", "receive",
        R"({"title": "Demo", "content": "Say %s and %d, x at 100%", "payload": null, "aps": {"alert": {"loc-key": "ODD", "loc-args": ["x", 2]}}, "type": "receive"})", false },
    PackagingCase { "neither_body_nor_loc_key", R"({"aps": {"alert": {"title": "T"}}})", "receive",
        R"({"title": "Demo", "content": {"title": "T"}, "payload": null, "aps": {"alert": {"title": "T"}}, "type": "receive"})", false },
    PackagingCase { "alert_text", R"({"aps": {"alert": "Plain"}, "x": 2})", "click",
        R"({"title": "Demo", "content": "Plain", "payload": {"x": 2}, "aps": {"alert": "Plain"}, "type": "click"})", false },
    PackagingCase { "no_alert", R"({"aps": {"badge": 1}})", "receive",
        R"({"title": "Demo", "content": "", "payload": null, "aps": {"badge": 1}, "type": "receive"})", false },
    PackagingCase { "payload_as_text", R"({"aps": {"alert": "A"}, "payload": "just text"})", "receive",
        R"({"title": "Demo", "content": "A", "payload": "just text", "aps": {"alert": "A"}, "type": "receive"})", false },
    PackagingCase { "payload_as_json_text_of_a_list", R"({"aps": {"alert": "A"}, "payload": "[1]"})", "receive",
        R"({"title": "Demo", "content": "A", "payload": "[1]", "aps": {"alert": "A"}, "type": "receive"})", false },
    PackagingCase { "payload_dictionary", R"({"aps": {"alert": "A"}, "payload": {"d": true}})", "receive",
        R"({"title": "Demo", "content": "A", "payload": {"d": true}, "aps": {"alert": "A"}, "type": "receive"})", false },
    PackagingCase { "payload_number_gives_the_rest", R"({"aps": {"alert": "A"}, "payload": 3})", "receive",
        R"({"title": "Demo", "content": "A", "payload": {"payload": 3}, "aps": {"alert": "A"}, "type": "receive"})", false },
    PackagingCase { "no_aps_with_all_three", R"({"title": "t", "content": "c", "payload": "p", "aps": 1})", "click",
        R"({"title": "t", "content": "c", "payload": "p", "aps": null, "type": "click"})", false },
    PackagingCase { "no_aps_without_all_three", R"({"title": "t", "x": 1})", "receive",
        R"({"title": "Demo", "content": "{\"title\":\"t\",\"x\":1}", "payload": {"title": "t", "x": 1}, "aps": null, "type": "receive"})", false },
    PackagingCase { "json_text", R"("{\"aps\": {\"alert\": \"J\"}}")", "receive",
        R"({"title": "Demo", "content": "J", "payload": null, "aps": {"alert": "J"}, "type": "receive"})", false },
    PackagingCase { "string", "hello", "receive",
        R"({"title": "Demo", "content": "hello", "payload": "hello", "aps": null, "type": "receive"})", false },
    PackagingCase { "number", "7", "receive",
        R"({"title": "", "content": "", "payload": null, "aps": null, "type": "receive"})", false }),
    [](auto const& info) { return std::string(info.param.label); });

// format is the format text, arguments a JSON array of the arguments, and text the expected
// result.
struct FormatCase {
    char const* format;
    char const* arguments;
    char const* text;
};

TEST(PushFormat, FillsOnlyObjectPlaceholdersAndLeavesEveryOtherConversion)
{
    // Traces. Positional indexes reorder arguments. Missing or out-of-range arguments become
    // empty. %s, %d, %x, %n, %p and %.*s stay literal. %% becomes %. A lone trailing % stays. true
    // prints 1, null prints <null>, and a dictionary prints as compact JSON.
    for (auto const& item : {
             FormatCase { "%@ and %@", R"(["a", "b"])", "a and b" },
             FormatCase { "%2$@ then %1$@", R"(["a", "b"])", "b then a" },
             FormatCase { "%@, %@, %@", R"(["only"])", "only, , " },
             FormatCase { "%5$@!", R"(["a"])", "!" },
             FormatCase { "%s %d %x %n %p %.*s", R"(["a"])", "%s %d %x %n %p %.*s" },
             FormatCase { "100%% %@", R"([1.5])", "100% 1.5" },
             FormatCase { "%@ %@ %@", R"([true, null, {"k": 1}])", "1 <null> {\"k\":1}" },
             FormatCase { "trailing %", R"(["a"])", "trailing %" },
         }) {
        SCOPED_TRACE(item.format);
        EXPECT_EQ(stringWithFormat(item.format, json(item.arguments).asArray()), item.text);
    }
}

// A format naming one long argument many times stops at a small multiple of the payload,
// at a character's start.
TEST(PushFormat, AFormatRepeatingALongArgumentStopsAtASmallMultipleOfThePayload)
{
    std::string format;
    // 7500 copies of the 4-byte "%1$@" make a 30000-byte format. The full expansion would be
    // 225,000,000 bytes, so the output must stop exactly at kFormattedTextGrowth times 60000.
    for (int i = 0; i < 7500; ++i)
        format += "%1$@";
    std::string const argument(30000, 'x');
    auto const text = stringWithFormat(format, Value::Array { argument });
    std::size_t const bound = services::push::kFormattedTextGrowth * (format.size() + argument.size());
    EXPECT_EQ(text.size(), bound);
    EXPECT_EQ(text.find_first_not_of('x'), std::string::npos);

    // "é" is two bytes: a bound that falls inside one cuts before it.
    std::string repeated;
    // 101 placeholders make 404 bytes of format, and the argument is "a" plus 100 two-byte
    // accents, 201 bytes. Eight bytes into a copy lands on an accent's second byte, so the cut
    // drops that accent's first byte. The result is one byte short of the bound and ends on the
    // previous accent's 0xa9.
    for (int i = 0; i < 101; ++i)
        repeated += "%1$@";
    std::string accentedArgument = "a";
    for (int i = 0; i < 100; ++i)
        accentedArgument += "\xc3\xa9";
    auto const accented = stringWithFormat(repeated, Value::Array { accentedArgument });
    std::size_t const accentedBound = services::push::kFormattedTextGrowth * (repeated.size() + accentedArgument.size());
    ASSERT_EQ(accentedBound % accentedArgument.size(), 8u) << "the bound falls on an accent's second byte";
    EXPECT_EQ(accented.size(), accentedBound - 1);
    EXPECT_EQ(static_cast<unsigned char>(accented.back()), 0xa9);
}

TEST(PushVersion, IsTwoAsANumberOrTextAndForcesOnlyWithATrueForceNotification)
{
    // Version 2 counts as a number, as text or as 2.0. Neither 3, true nor an array counts.
    // Forcing also needs a force_notification that is true or 1.
    EXPECT_TRUE(kavopush20(json(R"({"kavopush_version": 2})")));
    EXPECT_TRUE(kavopush20(json(R"({"kavopush_version": "2"})")));
    EXPECT_TRUE(kavopush20(json(R"({"kavopush_version": 2.0})")));
    EXPECT_FALSE(kavopush20(json(R"({"kavopush_version": 3})")));
    EXPECT_FALSE(kavopush20(json(R"({"kavopush_version": true})")));
    EXPECT_FALSE(kavopush20(json(R"(["kavopush_version", 2])")));
    EXPECT_TRUE(kavopush20ForceNotification(json(R"({"kavopush_version": "2", "force_notification": true})")));
    EXPECT_TRUE(kavopush20ForceNotification(json(R"({"kavopush_version": 2, "force_notification": 1})")));
    EXPECT_FALSE(kavopush20ForceNotification(json(R"({"kavopush_version": 2, "force_notification": false})")));
    EXPECT_FALSE(kavopush20ForceNotification(json(R"({"kavopush_version": 2})")));
}

TEST(PushHelpers, FormatObjectAndJsonStringToObject)
{
    // formatObject returns text as it is, a dictionary as compact JSON, and "" for a number.
    // jsonStringToObject parses text and gives nullopt for invalid JSON or for a value that is not
    // a string.
    EXPECT_EQ(formatObject(Value("t")), "t");
    EXPECT_EQ(formatObject(json(R"({"a": 1})")), "{\"a\":1}");
    EXPECT_EQ(formatObject(Value(3)), "");
    EXPECT_EQ(jsonStringToObject(Value("5")), Value(5));
    EXPECT_EQ(jsonStringToObject(Value("{")), std::nullopt);
    EXPECT_EQ(jsonStringToObject(Value(5)), std::nullopt);
}

}
