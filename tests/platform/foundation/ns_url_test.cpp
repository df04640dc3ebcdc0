/*
 * Checks how NSURL splits text into its parts, both through the Objective-C message layer
 * (sendClass and send by selector name) and through its C++ methods. The fixture registers the
 * foundation classes before each test, so that "NSURL" can be found by name. Bad text gives nil,
 * and file URLs escape the path on the way in and unescape it on the way out.
 */
#include "platform/foundation/ns_string.h"
#include "platform/foundation/ns_url.h"
#include "platform/foundation/register_foundation_classes.h"
#include "platform/objc/send.h"

#include <gtest/gtest.h>

using namespace foundation;

namespace {

class NSURLTest : public ::testing::Test {
protected:
    NSURLTest() { registerFoundationClasses(); }
};

TEST_F(NSURLTest, PartsOfAURL)
{
    struct Case {
        char const* text;
        char const* scheme;
        char const* host;
        long port;
        char const* path;
        char const* query;
        char const* fragment;
    };
    // The path comes back percent-decoded ("b%20c" gives "b c"), the port is -1 when absent, and
    // the user part is kept out of the host. "mailto" has no host, so everything after the colon
    // is its path. A relative reference has no scheme.
    Case const cases[] = {
        { "https://user@example.com:8443/a/b%20c?x=1&y=2#top", "https", "example.com", 8443, "/a/b c", "x=1&y=2", "top" },
        { "demo://open?page=2", "demo", "open", -1, "", "page=2", "" },
        { "file:///var/data/x.png", "file", "", -1, "/var/data/x.png", "", "" },
        { "mailto:someone@example.com", "mailto", "", -1, "someone@example.com", "", "" },
        { "relative/path?q", "", "", -1, "relative/path", "q", "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        auto url = objc::sendClass<Ref<NSURL>>("NSURL", "URLWithString:", std::string(c.text));
        ASSERT_TRUE(url);
        // The absolute string must equal the input text exactly, escapes included.
        EXPECT_EQ(objc::send<std::string>(url, "absoluteString"), c.text);
        EXPECT_EQ(url->scheme(), c.scheme);
        EXPECT_EQ(objc::send<std::string>(url, "host"), c.host);
        EXPECT_EQ(url->port(), c.port);
        EXPECT_EQ(url->path(), c.path);
        EXPECT_EQ(objc::send<std::string>(url, "query"), c.query);
        EXPECT_EQ(url->fragment(), c.fragment);
    }
}

TEST_F(NSURLTest, TextThatIsNotAURLGivesNil)
{
    // Empty text, a space inside the scheme, a port that is not a number, and a tab must each give
    // nil.
    for (char const* text : { "", "has space://x", "http://host:port/", "tab\there" })
        EXPECT_FALSE(NSURL::URLWithString(text)) << text;
}

TEST_F(NSURLTest, FileURLsEscapeThePathAndGiveItBack)
{
    // The space and '#' become %20 and %23; an unescaped '#' would start a fragment and cut the
    // path short.
    auto url = NSURL::fileURLWithPath("/tmp/a b/c#d.png");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->absoluteString(), "file:///tmp/a%20b/c%23d.png");
    EXPECT_EQ(url->path(), "/tmp/a b/c#d.png");
    EXPECT_TRUE(url->isFileURL());
    // A URL parsed from the escaped text must equal the one built from the path.
    EXPECT_TRUE(url->isEqual(NSURL::URLWithString("file:///tmp/a%20b/c%23d.png").get()));
}

}
