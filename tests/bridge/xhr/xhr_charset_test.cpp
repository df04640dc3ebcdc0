/*
 * Checks when the XHR plugin decodes a body held in GBK bytes. Each case can name a charset on the
 * /gbk response through its query string, and can call overrideMimeType on "r" before the GET. The
 * last progress record always reports the body's full byte count. A case that decodes also carries
 * the GBK text and ends done. A case that does not decode never carries responseText and ends with
 * status 406 and error. A separate test checks that a stored override MIME type is lowercased.
 */
#include "tests/bridge/xhr/xhr_fixture.h"

namespace xhrtest {

using testsupport::kGbkBody;
using testsupport::kGbkText;
namespace {

struct CharsetCase {
    char const* name;
    // The response's charset parameter; null for none.
    char const* charset;
    // The script's override MIME type; null for none.
    char const* overrideType;
    // True when the body should decode to kGbkText; false expects no text and a 406 failure.
    bool decodes;

    friend void PrintTo(CharsetCase const& c, std::ostream* out) { *out << c.name; }
};

class XhrCharset : public XhrFixture, public ::testing::WithParamInterface<CharsetCase> { };

TEST_P(XhrCharset, GbkBodyDecodesOnlyWhenGbkIsNamed)
{
    auto const& c = GetParam();
    std::string path = "/gbk";
    if (c.charset)
        path += std::string("?charset=") + c.charset;
    // Set before get() opens "r". Cases such as OverrideNamesGb2312InCapitals only pass if the
    // override still applies to the request opened afterwards.
    if (c.overrideType)
        exec("overrideMimeType", Value::array({ "r", c.overrideType }));
    auto const sent = get(path);

    // Every case reports the full byte count, whether or not the bytes decode.
    auto const progress = progressRecords(sent);
    ASSERT_FALSE(progress.empty());
    auto const bodyLength = static_cast<std::int64_t>(kGbkBody.size());
    EXPECT_EQ(progress.back().message()["revSize"], Value(bodyLength));
    if (c.decodes) {
        EXPECT_EQ(progress.back().message()["responseText"], Value(kGbkText));
        EXPECT_EQ(sent.back().message(), Value::dictionary({ { "readyState", 4 }, { "revSize", bodyLength } }));
    } else {
        for (auto const& record : progress)
            EXPECT_FALSE(record.message().asDictionary().contains("responseText"));
        EXPECT_EQ(sent.back().message(), Value::dictionary({ { "readyState", 4 }, { "status", 406 }, { "error", true } }));
    }
    EXPECT_FALSE(sent.back().keepCallback());
}

// The table pins the rule. A response charset decodes only when it is gbk, in any case. The
// override also accepts GB2312 and wins over a utf-8 response. An override without a charset
// leaves the response's gbk in force. Response charsets gb2312 and GB18030 are read as UTF-8 and
// fail.
INSTANTIATE_TEST_SUITE_P(Rules, XhrCharset,
    ::testing::Values(
        CharsetCase { "ResponseNamesGbkInCapitals", "GBK", nullptr, true },
        CharsetCase { "NoCharsetNoOverride", nullptr, nullptr, false },
        CharsetCase { "OverrideNamesGb2312InCapitals", nullptr, "text/plain; charset=GB2312", true },
        CharsetCase { "OverrideWinsOverUtf8Response", "utf-8", "text/plain;charset=gbk", true },
        CharsetCase { "ResponseGb2312IsReadAsUtf8", "gb2312", nullptr, false },
        CharsetCase { "ResponseGb18030IsReadAsUtf8", "GB18030", nullptr, false },
        CharsetCase { "OverrideWithoutGbkKeepsTheResponseRule", "gbk", "text/plain", true }),
    [](auto const& info) { return std::string(info.param.name); });

TEST(XhrOverride, IsKeptInLowerCase)
{
    auto connection = TGXHRConnection::create("r");
    connection->setOverrideMimeType("Text/Plain; Charset=GB2312");
    // The whole string is lowercased, parameter name and value included.
    EXPECT_EQ(connection->overrideMimeType(), "text/plain; charset=gb2312");
}

}
}
