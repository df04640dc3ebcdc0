/*
 * Checks urlMatchesPattern: the pattern's pieces between stars must occur in the URL in order,
 * each after the one before it. The cases show that neither end is anchored: "shop" matches
 * mid-URL, and ".png" matches inside a query. An empty or all-star pattern matches anything, even
 * "".
 */
#include "runtime/paths/url_pattern.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlPattern, APatternMatchesWhereItOccursWithStarsStandingForAnyText)
{
    struct Case {
        char const* url;
        char const* pattern;
        bool matches;
    } const cases[] = {
        { "https://example.invalid/next", "https://example.invalid/*", true },
        { "https://example.invalid/", "https://example.invalid/*", true },
        { "https://example.invalid", "https://example.invalid/*", false },
        { "https://example.test/next", "https://example.invalid/*", false },
        { "https://a.test/shop/1", "shop", true },
        { "https://a.test/home", "shop", false },
        { "https://a.test/img/x.png?v=2", "https://a.test/*.png", true },
        { "https://a.test/x.jpg?f=.png", "https://a.test/*.png", true },
        { "https://a.test/png/x.jpg", "https://a.test/*.png", false },
        // Each piece after the one before it, never overlapping it.
        { "https://a.test/ab", "ab*ab", false },
        { "https://a.test/ab/ab", "ab*ab", true },
        { "https://a.test/", "", true },
        { "https://a.test/", "**", true },
        { "", "*", true },
        { "", "a", false },
    };
    // The streamed URL and pattern name a failing case.
    for (auto const& c : cases)
        EXPECT_EQ(urlMatchesPattern(c.url, c.pattern), c.matches) << c.url << " ~ " << c.pattern;
}

}
