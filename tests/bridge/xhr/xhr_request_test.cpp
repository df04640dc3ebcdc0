/*
 * Tests how XHR requests succeed against the loopback server, and what records the page receives.
 * A request's records start with one headers record: readyState 3 with status, statusText, the
 * header map, lengthComputable and totalSize. Then come progress records with revSize, plus
 * responseText when the bytes so far decode. The last record has readyState 4 and the final
 * revSize. Cases cover methods, bodies and fields echoed by /echo, bodies of unknown length, a
 * character split across chunks, redirects, 100-continue, auth challenges, empty and 404
 * responses, open's defaults, and reuse of an id.
 */
#include "tests/bridge/xhr/xhr_fixture.h"

#include "platform/foundation/boxing.h"
#include "platform/foundation/json.h"

namespace xhrtest {

using testsupport::kSplitFirst;
using testsupport::kSplitRest;
namespace {

using XhrRequest = XhrFixture;

// method, body and headers go to open and send as given, even when they are not text. The fields
// ending in Seen are what /echo reports back.
struct EchoCase {
    char const* name;
    Value method;
    Value body;
    Value headers;
    // What the server saw.
    char const* methodSeen;
    char const* bodySeen;
    // The X-Test field as the server saw it; empty when none reached it.
    char const* testSeen;

    friend void PrintTo(EchoCase const& c, std::ostream* out) { *out << c.name; }
};

class XhrEcho : public XhrFixture, public ::testing::WithParamInterface<EchoCase> { };

TEST_P(XhrEcho, SendsMethodBodyAndFieldsAndReportsTheResponseInOrder)
{
    auto const& c = GetParam();
    open("r", c.method, server.url("/echo"));
    send("r", "cb", c.body, c.headers);
    auto const sent = waitForEnd("cb");

    // At least a headers record, one progress record and the done record.
    ASSERT_GE(sent.size(), 3u);
    auto const& headers = sent.front().message();
    EXPECT_EQ(headers["readyState"], Value(3));
    EXPECT_EQ(headers["status"], Value(200));
    EXPECT_EQ(headers["statusText"], Value("no error"));
    EXPECT_EQ(headers["header"]["X-Reply"], Value("yes"));
    // Two X-Twice fields from the server arrive joined by ", " into one entry.
    EXPECT_EQ(headers["header"]["X-Twice"], Value("one, two"));
    EXPECT_EQ(headers["lengthComputable"], Value(true));
    EXPECT_TRUE(sent.front().keepCallback());

    auto const progress = progressRecords(sent);
    ASSERT_FALSE(progress.empty());
    // The last progress record's text holds the whole body, which /echo returns as JSON.
    auto const echoed = foundation::parseJson(progress.back().message()["responseText"].asString());
    ASSERT_TRUE(echoed);
    EXPECT_EQ(*echoed, Value::dictionary({ { "method", c.methodSeen }, { "body", c.bodySeen }, { "test", c.testSeen } }));
    std::int64_t const length = progress.back().message()["revSize"].asInt();
    // /echo sends a length, so the headers record's totalSize equals the bytes finally received.
    EXPECT_EQ(headers["totalSize"], Value(length));

    EXPECT_EQ(sent.back().message(), Value::dictionary({ { "readyState", 4 }, { "revSize", length } }));
    EXPECT_FALSE(sent.back().keepCallback());
    // Every record, done included, carries bridge status 1.
    for (auto const& record : sent)
        EXPECT_EQ(record.status(), 1);
}

// A null method becomes GET, and GET drops its body. A body that is not text, such as 12, is sent
// as none. A field whose value is not text is left out. A UTF-8 body arrives unchanged.
INSTANTIATE_TEST_SUITE_P(Methods, XhrEcho,
    ::testing::Values(
        EchoCase { "GetWithAField", "GET", {}, Value::dictionary({ { "X-Test", "a" } }), "GET", "", "a" },
        EchoCase { "NullMethodIsGet", {}, {}, {}, "GET", "", "" },
        EchoCase { "GetSendsNoBody", "GET", "ignored", {}, "GET", "", "" },
        EchoCase { "PostWithUtf8Body", "POST", "name=中文", Value::dictionary({ { "X-Test", "b" } }), "POST", "name=中文", "b" },
        EchoCase { "PostWithoutBody", "POST", 12, {}, "POST", "", "" },
        EchoCase { "PutWithBody", "PUT", "{\"k\":1}", Value::dictionary({ { "Content-Type", "application/json" } }), "PUT",
            "{\"k\":1}", "" },
        EchoCase { "FieldsThatAreNotTextAreLeftOut", "GET", {}, Value::dictionary({ { "X-Test", 5 } }), "GET", "", "" }),
    [](auto const& info) { return std::string(info.param.name); });

// Progress records carry the whole text so far and the bytes so far; done carries the total.
void expectGrowingText(std::vector<Record> const& sent, std::string const& body)
{
    auto const progress = progressRecords(sent);
    ASSERT_FALSE(progress.empty());
    // revSize must grow strictly from record to record. Each record's text is the body's prefix of
    // that many bytes; for example, revSize 5 on "alpha beta gamma" must carry "alpha".
    std::int64_t previous = 0;
    for (auto const& record : progress) {
        std::int64_t const received = record.message()["revSize"].asInt();
        EXPECT_GT(received, previous);
        previous = received;
        EXPECT_EQ(record.message()["responseText"], Value(body.substr(0, static_cast<std::size_t>(received))));
        EXPECT_TRUE(record.keepCallback());
    }
    // The last progress record has every byte, and done repeats that count.
    EXPECT_EQ(previous, static_cast<std::int64_t>(body.size()));
    EXPECT_EQ(sent.back().message(), Value::dictionary({ { "readyState", 4 }, { "revSize", previous } }));
}

TEST_F(XhrRequest, ChunkedBodyHasNoComputableLength)
{
    auto const sent = get("/chunked");

    // Chunked transfer gives no length, so totalSize is reported as 0.
    EXPECT_EQ(sent.front().message()["lengthComputable"], Value(false));
    EXPECT_EQ(sent.front().message()["totalSize"], Value(0));
    expectGrowingText(sent, "alpha beta gamma");
}

TEST_F(XhrRequest, BodyEndedByClosingTheConnectionHasNoComputableLength)
{
    // The body ends when the server closes the connection; that close still ends done rather than
    // failing.
    auto const sent = get("/unknown-length");

    EXPECT_EQ(sent.front().message()["status"], Value(200));
    EXPECT_EQ(sent.front().message()["lengthComputable"], Value(false));
    EXPECT_EQ(sent.front().message()["totalSize"], Value(0));
    expectGrowingText(sent, "no length here");
}

TEST_F(XhrRequest, AChunkEndingInsideACharacterHasNoTextUntilTheCharacterIsWhole)
{
    open("r", "GET", server.url("/split"));
    send("r", "cb");
    // The first piece's bytes end partway through a multibyte character.
    auto const firstLength = static_cast<std::int64_t>(kSplitFirst.size());
    auto reachedFirst = [&] {
        auto const progress = progressRecords(records("cb"));
        return !progress.empty() && progress.back().message()["revSize"] == Value(firstLength);
    };
    // The server holds back the rest until release(), so the record for the first piece alone can
    // be seen.
    runUntil(reachedFirst);
    server.release();
    auto const sent = waitForEnd("cb");

    std::string const whole = std::string(kSplitFirst) + std::string(kSplitRest);
    auto const progress = progressRecords(sent);
    ASSERT_GE(progress.size(), 2u);
    for (auto const& record : progress) {
        auto const received = record.message()["revSize"].asInt();
        // At exactly firstLength no text is sent, since those bytes end inside a character.
        if (received == firstLength) {
            EXPECT_FALSE(record.message().asDictionary().contains("responseText"));
        }
    }
    // Once the rest arrives, the text is both pieces joined.
    EXPECT_EQ(progress.back().message()["responseText"], Value(whole));
    EXPECT_EQ(sent.back().message(), Value::dictionary({ { "readyState", 4 }, { "revSize", static_cast<std::int64_t>(whole.size()) } }));
}

// The page joins the pieces of text it receives: each progress record it sees carries the whole
// text so far in its own place among the keys, and a request sent again under the same callback
// starts its text afresh.
TEST_F(XhrRequest, ThePageSeesEachRecordWithTheWholeTextSoFar)
{
    // The page callback keeps, for each progress record, its key names joined in their order and
    // its text, or null when absent. The script's last value is the callback id.
    auto const registered = app().evaluate(page(), R"JS(
        var seen = [];
        var cb = vexa.bridge.callbackId(function (m) {
            if (m.readyState === 3 && m.revSize !== undefined)
                seen.push([Object.keys(m).join(','), m.responseText === undefined ? null : m.responseText]);
        });
        cb;)JS");
    app().runUntilIdle();
    // The id comes back boxed from the evaluation.
    auto const callbackId = foundation::unbox(registered.result).asString();
    ASSERT_FALSE(callbackId.empty());
    auto progressCount = [&] { return progressRecords(records(callbackId)).size(); };

    // Aborted after its first text, so the callback stays registered for the next request.
    open("r", "GET", server.url("/stall-body"));
    send("r", callbackId);
    // Exactly one progress record from /stall-body, whose text is the "partial" expected below.
    runUntil([&] { return progressCount() == 1; });
    exec("abort", Value::array({ "r" }));
    open("r", "GET", server.url("/split"));
    send("r", callbackId);
    auto const firstLength = static_cast<std::int64_t>(kSplitFirst.size());
    // progress.size() > 1 counts the stalled request's record, so this waits for the split
    // request's own first piece.
    runUntil([&] {
        auto const progress = progressRecords(records(callbackId));
        return progress.size() > 1 && progress.back().message()["revSize"] == Value(firstLength);
    });
    server.release();
    waitForEnd(callbackId);

    auto const seen = foundation::unbox(app().evaluate(page(), "JSON.stringify(seen)").result);
    auto const parsed = foundation::parseJson(seen.asString());
    ASSERT_TRUE(parsed) << seen.asString();
    std::string const whole = std::string(kSplitFirst) + std::string(kSplitRest);
    auto const& all = parsed.value().asArray();
    // No console lines: the page logged nothing while handling the records.
    EXPECT_TRUE(app().recorder().consoleLines().empty());
    ASSERT_GE(all.size(), 3u) << seen.asString();
    // The aborted request's only progress record.
    EXPECT_EQ(all.front(), Value::array({ "readyState,responseText,revSize", "partial" }));
    // The split request: first bytes that end inside a character (no text), then the whole.
    EXPECT_EQ(all[1], Value::array({ "readyState,revSize", Value() }));
    EXPECT_EQ(all.back(), Value::array({ "readyState,responseText,revSize", whole }));
}

TEST_F(XhrRequest, OnlyTheFinalResponseIsReported)
{
    // text is null where the body is not checked.
    struct Case {
        char const* name;
        char const* path;
        Value headers;
        Value user;
        Value password;
        char const* text;
    };
    Case const cases[] = {
        { "redirect followed", "/redirect", {}, {}, {}, nullptr },
        { "100 Continue first", "/echo", Value::dictionary({ { "Expect", "100-continue" } }), {}, {}, nullptr },
        { "challenge answered", "/auth", {}, "me", "pw", "welcome" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case's name is its callback id, so records of different cases never mix.
        std::string const callbackId = c.name;
        // A case with headers posts, so the Expect: 100-continue request has a body to hold back.
        // user and password pass through the fixture's open, which puts them before the timeout as
        // the script does.
        open("r", c.headers.isNull() ? "GET" : "POST", server.url(c.path), {}, c.user, c.password);
        send("r", callbackId, "x", c.headers);
        auto const sent = waitForEnd(callbackId);

        std::size_t headerRecords = 0;
        for (auto const& record : sent)
            headerRecords += record.message().asDictionary().contains("header");
        EXPECT_EQ(headerRecords, 1u);
        EXPECT_EQ(sent.front().message()["status"], Value(200));
        EXPECT_EQ(sent.back().message()["readyState"], Value(4));
        EXPECT_FALSE(sent.back().message().asDictionary().contains("error"));
        if (c.text) {
            EXPECT_EQ(progressRecords(sent).back().message()["responseText"], Value(c.text));
        }
    }
    // Two requests reached /auth: the challenge and the answered retry.
    EXPECT_EQ(server.requestsFor("/auth"), 2);
}

TEST_F(XhrRequest, ChallengeWithoutCredentialsIsTheFinalResponse)
{
    // With no credentials the 401 is not retried, so it is reported as an ordinary response that
    // ends without error.
    auto const sent = get("/auth");

    EXPECT_EQ(sent.front().message()["status"], Value(401));
    EXPECT_EQ(sent.front().message()["statusText"], Value("unauthorized"));
    EXPECT_EQ(progressRecords(sent).back().message()["responseText"], Value("who are you?"));
    EXPECT_FALSE(sent.back().message().asDictionary().contains("error"));
}

TEST_F(XhrRequest, NotFoundIsAResponseThatEndsDone)
{
    auto const sent = get("/missing");

    EXPECT_EQ(sent.front().message()["status"], Value(404));
    EXPECT_EQ(sent.front().message()["statusText"], Value("not found"));
    EXPECT_EQ(progressRecords(sent).back().message()["responseText"], Value("nothing here"));
    // 12 is the byte length of "nothing here".
    EXPECT_EQ(sent.back().message(), Value::dictionary({ { "readyState", 4 }, { "revSize", 12 } }));
}

TEST_F(XhrRequest, EmptyBodyEndsDoneWithNothingReceived)
{
    auto const sent = get("/empty");

    // An empty body yields only the headers record and done, with no progress record between them.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent.front().message()["totalSize"], Value(0));
    EXPECT_EQ(sent.front().message()["lengthComputable"], Value(true));
    EXPECT_EQ(sent.back().message(), Value::dictionary({ { "readyState", 4 }, { "revSize", 0 } }));
}

TEST_F(XhrRequest, OpenDefaultsToGetAndTwoMinutesAndEncodesTheUrl)
{
    // The space in the query is percent-encoded, while the existing %41 and the fragment are kept
    // as they are.
    open("r", {}, server.url("/echo?q=a b&x=%41#frag"), {});
    auto connection = plugin()->connection("r");
    ASSERT_TRUE(connection);

    EXPECT_EQ(connection->request().method, "GET");
    // A null timeout gives 120 seconds.
    EXPECT_EQ(connection->request().timeoutInterval, 120);
    EXPECT_EQ(connection->request().url, server.url("/echo?q=a%20b&x=%41#frag"));
    EXPECT_EQ(connection->UUID(), "r");

    // A method and URL that are not text: the method falls back to GET and no URL is set. The text
    // timeout "2500" is read as milliseconds, giving 2.5 seconds. The same connection object is
    // updated in place.
    open("r", 7, 7, "2500");
    EXPECT_EQ(connection->request().method, "GET");
    EXPECT_EQ(connection->request().url, std::nullopt);
    EXPECT_EQ(connection->request().timeoutInterval, 2.5);
    EXPECT_EQ(plugin()->connection("r"), connection);
}

TEST_F(XhrRequest, AnEndedRequestLeavesTheTableAndItsIdOpensAfresh)
{
    get("/empty", "first");
    // A request that ends done leaves the table, so "r" is gone before it is opened again.
    EXPECT_FALSE(plugin()->connection("r"));

    auto const again = get("/chunked", "second");
    EXPECT_EQ(again.back().message()["revSize"], Value(16));
    // The second request adds nothing to the first one's two records.
    EXPECT_EQ(records("first").size(), 2u);
}

}
}
