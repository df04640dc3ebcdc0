/*
 * Checks how NSHTTPCookie::cookiesWithResponseHeader turns one Set-Cookie header value and the
 * response's URL into cookie objects. A table of ParseCase rows drives a value-parameterised test.
 * That test compares every field of each returned cookie, in order, with an Expected row built by
 * cookie(). Two plain tests then cover Max-Age, whose expiry depends on the current time and so
 * cannot sit in the table.
 */
#include "platform/network/ns_http_cookie.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace {

using network::NSHTTPCookie;

// One parsed cookie's wanted fields. An empty expires stands for a session cookie, and the test
// checks that through isSessionOnly as well as expiresDate.
struct Expected {
    std::string name;
    std::string value;
    std::string domain;
    std::string path;
    std::optional<double> expires;
    bool secure { false };
    bool httpOnly { false };
};

// Fills in the defaults most rows want: no expiry, and neither Secure nor HttpOnly.
Expected cookie(std::string name, std::string value, std::string domain, std::string path,
    std::optional<double> expires = std::nullopt, bool secure = false, bool httpOnly = false)
{
    return { std::move(name), std::move(value), std::move(domain), std::move(path), expires, secure, httpOnly };
}

// One header and response URL, with the cookies they should yield in header order. An empty list
// means every cookie is dropped. The label becomes the generated test's name, so it must be unique
// and usable as a test name.
struct ParseCase {
    char const* label;
    char const* header;
    char const* url;
    std::vector<Expected> cookies;
};

// Wed, 21 Oct 2015 07:28:00 GMT.
constexpr double kExpires2015 = 1445412480;

class SetCookieParsing : public ::testing::TestWithParam<ParseCase> { };

TEST_P(SetCookieParsing, GivesTheHeadersCookies)
{
    auto const& c = GetParam();
    auto const cookies = NSHTTPCookie::cookiesWithResponseHeader(c.header, c.url);
    // Asserted first, so the loop below can index both lists by the same i without running past
    // either.
    ASSERT_EQ(cookies.size(), c.cookies.size());
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        // Tags each failure with the cookie's index, since one row can yield two cookies.
        SCOPED_TRACE(i);
        auto const& got = *cookies[i];
        auto const& want = c.cookies[i];
        EXPECT_EQ(got.name(), want.name);
        EXPECT_EQ(got.value(), want.value);
        EXPECT_EQ(got.domain(), want.domain);
        EXPECT_EQ(got.path(), want.path);
        // expiresDate is an optional count of seconds since the Unix epoch, the unit of
        // kExpires2015.
        EXPECT_EQ(got.expiresDate(), want.expires);
        EXPECT_EQ(got.isSessionOnly(), !want.expires);
        EXPECT_EQ(got.isSecure(), want.secure);
        EXPECT_EQ(got.isHTTPOnly(), want.httpOnly);
    }
}

// Host-only cookies keep the request host with no dot, while a Domain attribute gives a dotted
// domain. The default path is the request path up to its last slash, so /x/y gives /x and / gives
// /. A comma splits two cookies, but not the comma inside an Expires date nor the one in x,y. A
// name and value are trimmed of outer spaces, while inner spaces, tabs, '=', quotes and bytes
// outside ASCII are kept. A cookie is dropped for a foreign or public-suffix domain, an empty
// name, a control character or a URL without a usable host; a file page counts as localhost.
INSTANTIATE_TEST_SUITE_P(Headers, SetCookieParsing,
    ::testing::Values(
        ParseCase { "HostOnlyWithDefaultPath", "a=1", "http://a.example.com/x/y", { cookie("a", "1", "a.example.com", "/x") } },
        ParseCase { "AllAttributes", "a=1; Domain=example.com; Path=/; Secure; HttpOnly", "https://a.example.com/x",
            { cookie("a", "1", ".example.com", "/", std::nullopt, true, true) } },
        ParseCase { "ExpiresDate", "a=1; Expires=Wed, 21 Oct 2015 07:28:00 GMT", "http://a.example.com/",
            { cookie("a", "1", "a.example.com", "/", kExpires2015) } },
        ParseCase { "TwoCookiesOneHeader", "a=1, b=2; Path=/p", "http://a.example.com/",
            { cookie("a", "1", "a.example.com", "/"), cookie("b", "2", "a.example.com", "/p") } },
        ParseCase { "CommaInsideExpiresDoesNotSplit", "a=1; Expires=Wed, 21 Oct 2015 07:28:00 GMT, b=2", "http://a.example.com/",
            { cookie("a", "1", "a.example.com", "/", kExpires2015), cookie("b", "2", "a.example.com", "/") } },
        ParseCase { "CommaInsideValueDoesNotSplit", "a=x,y", "http://a.example.com/", { cookie("a", "x,y", "a.example.com", "/") } },
        ParseCase { "DomainOfAnotherSite", "a=1; Domain=other.com", "http://a.example.com/", {} },
        ParseCase { "DomainIsAPublicSuffix", "a=1; Domain=co.uk", "http://a.example.co.uk/", {} },
        ParseCase { "Nameless", "novalue", "http://a.example.com/", {} },
        ParseCase { "EmptyName", " =v", "http://a.example.com/", {} },
        ParseCase { "ValueOutsideAscii", "u=caf\xC3\xA9-\xE4\xBD\xA0\xE5\xA5\xBD; Path=/", "http://a.example.com/x",
            { cookie("u", "caf\xC3\xA9-\xE4\xBD\xA0\xE5\xA5\xBD", "a.example.com", "/") } },
        ParseCase { "NameOutsideAscii", "n\xC3\xA9 = v w ", "http://a.example.com/", { cookie("n\xC3\xA9", "v w", "a.example.com", "/") } },
        ParseCase { "TabAndEqualsInsideTheValue", "a=b\tc=d", "http://a.example.com/", { cookie("a", "b\tc=d", "a.example.com", "/") } },
        ParseCase { "QuotesKept", "a=\"q\"", "http://a.example.com/", { cookie("a", "\"q\"", "a.example.com", "/") } },
        ParseCase { "ControlCharacterDropsTheCookie", "a=x\x01y, b=2", "http://a.example.com/", { cookie("b", "2", "a.example.com", "/") } },
        ParseCase { "URLWithoutHost", "a=1", "data:text/plain,x", {} },
        ParseCase { "FilePageIsTheLocalHost", "a=1", "file:///tmp/page.html", { cookie("a", "1", "localhost", "/tmp") } },
        ParseCase { "NotAURL", "a=1", "a.example.com", {} }),
    [](auto const& info) { return std::string(info.param.label); });

TEST(SetCookieParsing, MaxAgeCountsFromNow)
{
    // Read before parsing, so the stored expiry should be about now + 600. The 60-second tolerance
    // absorbs the time the call takes.
    double const now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    auto const cookies = NSHTTPCookie::cookiesWithResponseHeader("a=1; Max-Age=600", "http://a.example.com/");
    ASSERT_EQ(cookies.size(), 1u);
    ASSERT_TRUE(cookies[0]->expiresDate());
    EXPECT_NEAR(*cookies[0]->expiresDate(), now + 600, 60);
}

TEST(SetCookieParsing, ZeroMaxAgeGivesAnExpiredCookie)
{
    auto const cookies = NSHTTPCookie::cookiesWithResponseHeader("a=1; Max-Age=0", "http://a.example.com/");
    ASSERT_EQ(cookies.size(), 1u);
    // Max-Age=0 still yields a cookie rather than none. Its expiry already lies at or before one
    // second past the epoch, instead of being counted from now.
    EXPECT_TRUE(cookies[0]->isExpiredAt(1));
}

}
