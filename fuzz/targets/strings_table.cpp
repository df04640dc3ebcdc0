// ".strings" tables, text or property list: an error naming its line, or a table of UTF-8.
#include "fuzz/fuzz_target.h"
#include "platform/foundation/plist.h"
#include "platform/foundation/strings_table.h"
#include "platform/foundation/utf8.h"

VX_FUZZ_TARGET(strings_table)
{
    auto table = foundation::parseStringsTable(input);
    if (!table) {
        VX_FUZZ_CHECK(!table.error().message.empty());
        return;
    }
    for (auto const& [key, value] : *table) {
        VX_FUZZ_CHECK(foundation::isValidUtf8(key));
        VX_FUZZ_CHECK(foundation::isValidUtf8(value));
    }
}

VX_FUZZ_SEEDS(strings_table)
{
    using foundation::Value;
    std::vector<fuzz::Bytes> seeds {
        fuzz::bytesOf("/* a comment */\n\"hello\" = \"Bonjour\";\n// line\n\"tab\" = \"a\\tb\\\"c\\U00e9\";\n"),
        // UTF-16 little-endian with its mark: "a" = "b";
        fuzz::Bytes { 0xff, 0xfe, '"', 0, 'a', 0, '"', 0, '=', 0, '"', 0, 'b', 0, '"', 0, ';', 0 },
        fuzz::bytesOf("\"unterminated = \"x\""),
    };
    if (auto plist = foundation::plistFromValue(Value::dictionary({ { "key", "value" } }), foundation::PlistFormat::xml))
        seeds.push_back(*plist);
    return seeds;
}
