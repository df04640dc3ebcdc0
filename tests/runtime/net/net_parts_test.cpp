/*
 * Checks HTTPHeadReader and NSHTTPURLResponse. HTTPHeadReader takes a transfer's head lines one at
 * a time and answers the final response head once; NSHTTPURLResponse derives a length, a charset
 * and status texts. A table of line sequences covers interim, redirect and challenge heads. Each
 * case feeds its lines, calls finalHead where the lines answered nothing, and then checks that
 * trailers and further calls answer nothing.
 */
#include "runtime/net/http_head_reader.h"
#include "runtime/net/ns_http_url_response.h"
#include "tests/platform/foundation/value_printer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using foundation::Value;

struct HeadCase {
    char const* name;
    bool credentials;
    std::vector<std::string> lines;
    // Whether the last line answers the head, or else whether finalHead() then does.
    bool answeredByLines;
    long status;
    Value fields;
};

// The 302 head is dropped once a later head follows it, while the unfollowed 301 and the 401 with
// credentials are held until finalHead. Repeated names join with ", " under the first spelling, a
// folded line joins with a space, and a line without a colon is dropped.
std::vector<HeadCase> const kHeadCases = {
    { "interim 100 then 200", false,
        { "HTTP/1.1 100 Continue\r\n", "\r\n", "HTTP/1.1 200 OK\r\n", "A: 1\r\n", "\r\n" }, true, 200,
        Value::dictionary({ { "A", "1" } }) },
    { "followed redirect replaced", false,
        { "HTTP/1.1 302 Found\r\n", "Location: /b\r\n", "\r\n", "HTTP/2 201\r\n", "\r\n" }, true, 201, Value::Dictionary() },
    { "redirect that was not followed", false, { "HTTP/1.1 301 Moved\r\n", "Location: /b\r\n", "\r\n" }, false, 301,
        Value::dictionary({ { "Location", "/b" } }) },
    { "304 without location is final", false, { "HTTP/1.1 304 Not Modified\r\n", "\r\n" }, true, 304, Value::Dictionary() },
    { "challenge without credentials is final", false, { "HTTP/1.1 401 No\r\n", "\r\n" }, true, 401, Value::Dictionary() },
    { "challenge with credentials is held", true, { "HTTP/1.1 401 No\r\n", "\r\n" }, false, 401, Value::Dictionary() },
    { "repeated and folded fields", false,
        { "HTTP/1.1 200 OK\r\n", "X-A: one\r\n", "x-a: two\r\n", "X-Long: first\r\n", "  second\r\n", "junk\r\n", "\r\n" },
        true, 200, Value::dictionary({ { "X-A", "one, two" }, { "X-Long", "first second" } }) },
};

TEST(HTTPHeadReader, AnswersOnlyTheFinalResponseOnce)
{
    for (auto const& c : kHeadCases) {
        SCOPED_TRACE(c.name);
        // The constructor flag says whether credentials are available, which decides whether a 401
        // head is held or answered.
        HTTPHeadReader reader(c.credentials);
        std::vector<HTTPHeadReader::Head> answered;
        for (auto const& line : c.lines) {
            if (auto head = reader.addLine(line))
                answered.push_back(std::move(*head));
        }
        if (!c.answeredByLines) {
            EXPECT_TRUE(answered.empty());
            if (auto head = reader.finalHead())
                answered.push_back(std::move(*head));
        }
        // Exactly one head per case, whether it came from addLine or from finalHead.
        ASSERT_EQ(answered.size(), 1u);
        EXPECT_EQ(answered[0].statusCode, c.status);
        EXPECT_EQ(Value(answered[0].fields), c.fields);
        // Trailers and later calls change nothing.
        EXPECT_FALSE(reader.addLine("X-Trailer: t\r\n"));
        EXPECT_FALSE(reader.addLine("\r\n"));
        EXPECT_FALSE(reader.finalHead());
    }
}

TEST(HTTPHeadReader, ATransferWithoutAnyHeadAnswersNone)
{
    HTTPHeadReader reader(false);
    // With no lines fed, finalHead has nothing to answer.
    EXPECT_FALSE(reader.finalHead());
}

TEST(NSHTTPURLResponse, DerivesLengthAndCharsetFromItsFields)
{
    struct Case {
        Value::Dictionary fields;
        std::int64_t length;
        std::optional<std::string> charset;
    };
    // Field names match without regard to case, and the quoted charset "GBK" comes back unquoted.
    // Transfer-Encoding chunked, or an unparsable length such as "4x", gives -1. The charset
    // parameter is still found after other parameters.
    Case const cases[] = {
        { { { "content-length", "42" }, { "Content-Type", "text/html; Charset=\"GBK\"" } }, 42, "GBK" },
        { { { "Content-Length", "42" }, { "Transfer-Encoding", "chunked" } }, -1, std::nullopt },
        { { { "Content-Length", "4x" }, { "Content-Type", "text/plain;format=flowed; charset=utf-8" } }, -1, "utf-8" },
        { { { "Content-Type", "text/plain" } }, -1, std::nullopt },
    };
    for (auto const& c : cases) {
        auto response = NSHTTPURLResponse::create(200, c.fields);
        EXPECT_EQ(response->expectedContentLength(), c.length);
        EXPECT_EQ(response->textEncodingName(), c.charset);
    }
}

TEST(NSHTTPURLResponse, StatusTextsFallBackToTheirClass)
{
    // Codes with their own text get it; other codes fall back to the text of their hundred class,
    // as 299 and 599 show.
    EXPECT_EQ(NSHTTPURLResponse::localizedStringForStatusCode(200), "no error");
    EXPECT_EQ(NSHTTPURLResponse::localizedStringForStatusCode(404), "not found");
    EXPECT_EQ(NSHTTPURLResponse::localizedStringForStatusCode(299), "success");
    EXPECT_EQ(NSHTTPURLResponse::localizedStringForStatusCode(599), "server error");
}

}
