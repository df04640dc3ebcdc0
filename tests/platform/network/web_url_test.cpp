/*
 * Checks WebURL::parse and how a site is derived from a host. parse answers nothing for text
 * without a scheme or for an empty string. For a URL it lower-cases the host, drops the port and
 * query, gives / for an empty path, and gives an empty host for a file URL.
 */
#include "platform/network/web_url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using network::WebURL;

TEST(WebURL, ParsesAbsoluteURLsOnly)
{
    struct Case {
        char const* text;
        // Empty when parse should fail; otherwise the three fields in this order.
        std::optional<std::vector<std::string>> parts; // scheme, host, path
    };
    for (auto const& c : std::vector<Case> {
             { "https://Shop.Example.com/a/b?x=1", std::vector<std::string> { "https", "shop.example.com", "/a/b" } },
             { "http://127.0.0.1:13131", std::vector<std::string> { "http", "127.0.0.1", "/" } },
             { "file:///var/app/www/index.html", std::vector<std::string> { "file", "", "/var/app/www/index.html" } },
             { "shop.example.com/a", std::nullopt },
             { "", std::nullopt },
         }) {
        SCOPED_TRACE(c.text);
        auto const url = WebURL::parse(c.text);
        ASSERT_EQ(url.has_value(), c.parts.has_value());
        if (url) {
            EXPECT_EQ((std::vector<std::string> { url->scheme, url->host, url->path }), *c.parts);
        }
    }
}

TEST(WebURL, SiteIsTheRegistrableDomain)
{
    struct Case {
        char const* url;
        char const* site;
    };
    // site() keeps one label above the public suffix, so a.b.example.co.uk gives example.co.uk.
    // github.io counts as a suffix, so user.github.io is a site of its own, while an IP address
    // and localhost stand unchanged.
    for (auto const& c : std::vector<Case> {
             { "https://a.b.example.co.uk/", "example.co.uk" },
             { "https://example.com/", "example.com" },
             { "https://user.github.io/", "user.github.io" },
             { "http://127.0.0.1:8080/", "127.0.0.1" },
             { "http://localhost/", "localhost" },
         }) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(WebURL::parse(c.url)->site(), c.site);
    }
    // siteOfHost takes a bare host with a leading dot and mixed case, as a cookie's Domain
    // attribute may arrive, and ignores both.
    EXPECT_EQ(network::siteOfHost(".Shop.Example.com"), "example.com");
}

}
