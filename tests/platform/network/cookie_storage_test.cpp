/*
 * Checks NSHTTPCookieStorage: which stored cookies it answers for a URL, when a new cookie
 * replaces or deletes an old one, expiry against an injectable clock, ending the session, deletion
 * and the shared instance. Cookies reach the store through the fixture's store(). store() parses a
 * header with NSHTTPCookie::cookiesWithResponseHeader and hands each result to setCookie, so these
 * tests also rest on the parsing rules. namesFor renders what cookiesForURL answers as name=value
 * strings, in the storage's order, and the expected lists fix that order.
 */
#include "platform/network/ns_http_cookie_storage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using network::NSHTTPCookie;
using network::NSHTTPCookieStorage;

class CookieStorage : public ::testing::Test {
protected:
    // Moves each parsed cookie into the store; a header that parses to nothing stores nothing.
    void store(char const* header, char const* url)
    {
        for (auto& cookie : NSHTTPCookie::cookiesWithResponseHeader(header, url))
            storage->setCookie(std::move(cookie));
    }

    // Pairs name and value so that two cookies of one name but different values can be told apart.
    std::vector<std::string> namesFor(char const* url)
    {
        std::vector<std::string> names;
        for (auto const& cookie : storage->cookiesForURL(url))
            names.push_back(cookie->name() + "=" + cookie->value());
        return names;
    }

    std::size_t count() { return storage->cookies().size(); }

    // A fresh store per test, so no cookie carries from one test to the next; only
    // TheSharedStoreIsOneObject touches the shared one.
    Ref<NSHTTPCookieStorage> storage = objc::make<NSHTTPCookieStorage>();
};

using Names = std::vector<std::string>;

TEST_F(CookieStorage, AnswersEachURLTheCookiesOfItsDomainAndPath)
{
    store("host=1", "http://shop.example.com/");
    store("cart=2; Path=/cart", "http://shop.example.com/");
    store("wide=3; Domain=example.com", "http://shop.example.com/");
    store("other=4", "http://other.org/");
    store("secure=5; Secure", "https://shop.example.com/");

    struct Case {
        char const* url;
        Names names;
    };
    // cart=2 with Path=/cart matches /cart/items but not /cartoon, so a path matches only at a
    // segment boundary. wide=3, with Domain=example.com, reaches example.com and its subdomains
    // but not badexample.com. secure=5 is answered only over https, and an unparsable URL gets
    // nothing.
    for (auto const& c : std::vector<Case> {
             { "http://shop.example.com/", { "host=1", "wide=3" } },
             { "http://shop.example.com/cart/items", { "cart=2", "host=1", "wide=3" } },
             { "http://shop.example.com/cartoon", { "host=1", "wide=3" } },
             { "https://shop.example.com/", { "host=1", "wide=3", "secure=5" } },
             { "http://www.example.com/", { "wide=3" } },
             { "http://example.com/", { "wide=3" } },
             { "http://badexample.com/", {} },
             { "http://other.org/any", { "other=4" } },
             { "not a url", {} },
         }) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(namesFor(c.url), c.names);
    }
}

TEST_F(CookieStorage, SameNameDomainAndPathReplacesOtherwiseAdds)
{
    store("a=1", "http://a.example.com/");
    store("a=2", "http://a.example.com/");
    store("a=3; Path=/p", "http://a.example.com/");
    store("a=4; Domain=example.com", "http://a.example.com/");

    // a=2 replaces a=1 (same name, host and path), while Path=/p and the dotted example.com domain
    // each add a new cookie, leaving three. For /p the cookie with the longer path comes first.
    EXPECT_EQ(count(), 3u);
    EXPECT_EQ(namesFor("http://a.example.com/p"), (Names { "a=3", "a=2", "a=4" }));
}

TEST_F(CookieStorage, AnExpiredCookieRemovesTheStoredOneAndIsNotKept)
{
    store("a=1", "http://a.example.com/");
    store("b=1", "http://a.example.com/");
    store("a=gone; Expires=Wed, 21 Oct 2015 07:28:00 GMT", "http://a.example.com/");
    store("c=never; Max-Age=0", "http://a.example.com/");

    // The already-expired a=gone has a=1's name, domain and path, so it deletes a=1 without being
    // stored itself. c, expired at once by Max-Age=0, is never kept, which leaves only b.
    EXPECT_EQ(namesFor("http://a.example.com/"), (Names { "b=1" }));
}

TEST_F(CookieStorage, CookiesLapseWhenTheClockPassesTheirExpiry)
{
    store("lasting=1; Max-Age=3600", "http://a.example.com/");
    store("session=1", "http://a.example.com/");
    // front() is the Max-Age cookie, stored first; its expiry was set from the real clock when it
    // was stored.
    auto const expires = *storage->cookies().front()->expiresDate();

    // One second before the expiry both cookies count. At the exact expiry instant the lasting one
    // is gone, so a cookie lapses once the clock reaches its date.
    storage->setClock([&] { return expires - 1; });
    EXPECT_EQ(count(), 2u);
    storage->setClock([&] { return expires; });
    EXPECT_EQ(namesFor("http://a.example.com/"), (Names { "session=1" }));
}

TEST_F(CookieStorage, EndingTheSessionDropsOnlySessionCookies)
{
    store("session=1", "http://a.example.com/");
    store("lasting=1; Max-Age=3600", "http://a.example.com/");
    store("other=1", "http://other.org/");

    storage->endSession();

    // endSession removes both session cookies, other.org's included, and keeps only the one with a
    // Max-Age.
    EXPECT_EQ(namesFor("http://a.example.com/"), (Names { "lasting=1" }));
    EXPECT_EQ(count(), 1u);
}

TEST_F(CookieStorage, DeleteRemovesOneCookieAndRemoveAllEveryCookie)
{
    store("a=1; Path=/p", "http://a.example.com/");
    store("a=1", "http://a.example.com/");
    store("b=1", "http://other.org/");

    // The root URL does not match the /p cookie, so front() here is the a=1 stored at path /;
    // deleting it leaves the /p one.
    auto const root = storage->cookiesForURL("http://a.example.com/").front();
    storage->deleteCookie(*root);
    EXPECT_EQ(namesFor("http://a.example.com/p"), (Names { "a=1" }));
    EXPECT_EQ(count(), 2u);

    storage->removeAllCookies();
    EXPECT_EQ(count(), 0u);
}

TEST_F(CookieStorage, TheSharedStoreIsOneObject)
{
    EXPECT_EQ(NSHTTPCookieStorage::sharedHTTPCookieStorage(), NSHTTPCookieStorage::sharedHTTPCookieStorage());
}

}
