/*
 * Tests the navigator cookie methods on the shared cookie storage from two frames. The app's main
 * frame is a local page that may set, read and remove the cookies of any URL. The second frame is
 * given a web base URL and reaches only the cookies of its own site. NavigatorFixture supplies the
 * frames and the exec and sync helpers, and getCookie answers either a cookie text or null.
 */
#include "tests/bridge/navigator/navigator_fixture.h"

namespace navigatortest {
namespace {

class Cookies : public NavigatorFixture {
protected:
    Cookies()
    {
        // A frame opened with no URL and then given a web base URL acts as a page of that site.
        webPage = app.openFrame("");
        webPage->setBaseURL("https://shop.example.com/app/");
    }

    void setCookie(TMBCoreAppFrame& page, char const* url, char const* cookie)
    {
        execIn(page, "setCookie", Value::array({ url, cookie }));
    }
    // The cookie text, or "null".
    std::string cookieIn(TMBCoreAppFrame& page, Value url)
    {
        auto const answer = syncIn(page, "getCookie", Value::array({ std::move(url) }));
        // Null becomes "null", so each case compares a single string.
        return answer.isNull() ? "null" : answer.asString();
    }
    std::string cookie(Value url) { return cookieIn(*app.mainFrame(), std::move(url)); }

    // From the app's own (file:) page, which may reach every site.
    void storeAcrossSites()
    {
        // sid is host-only, and cart is limited to the /shop path; tok covers the whole domain,
        // needs a secure URL and is the only cookie with Max-Age, so it is the only persistent
        // one; other sits on a second site.
        auto& local = *app.mainFrame();
        setCookie(local, "http://a.example.com/", "sid=1");
        setCookie(local, "http://a.example.com/shop/", "cart=2; Path=/shop");
        setCookie(local, "https://a.example.com/", "tok=4; Domain=example.com; Secure; Max-Age=3600");
        setCookie(local, "http://b.example.org/", "other=3");
    }

    Ref<TMBCoreAppFrame> webPage;
};

TEST_F(Cookies, ALocalPageSetsAndGetsTheCookiesOfAnyURL)
{
    storeAcrossSites();
    struct Case {
        Value url;
        char const* cookie;
    };
    // cart joins sid under /shop, and tok reaches another host of its domain only over https; a
    // plain string or a number given as URL answers null.
    for (auto const& c : std::vector<Case> {
             { "http://a.example.com/", "sid=1" },
             { "http://a.example.com/shop/list", "cart=2; sid=1" },
             { "https://a.example.com/shop", "cart=2; sid=1; tok=4" },
             { "https://www.example.com/", "tok=4" },
             { "http://www.example.com/", "null" },
             { "http://b.example.org/any", "other=3" },
             { "http://c.example.net/", "null" },
             { "not a url", "null" },
             { 42, "null" },
         }) {
        SCOPED_TRACE(c.url.asString());
        EXPECT_EQ(cookie(c.url), c.cookie);
    }
}

TEST_F(Cookies, ACookieTextListsLongerPathsFirstThenTheCookiesMadeEarlier)
{
    auto& local = *app.mainFrame();
    for (auto const* made : { "a=1", "b=2; Domain=example.com", "p=3; Path=/cart", "d=4; Domain=shop.example.com", "f=6", "g=7",
             "a=8", "b=2; Domain=example.com; Max-Age=0", "b=9; Domain=example.com" })
        setCookie(local, "http://shop.example.com/", made);

    // p=3 comes first for its longer path, and the rest follow by creation time: a=8 replaced a=1
    // and keeps its place, while b was deleted by Max-Age=0 and then made again, so b=9 comes
    // last.
    EXPECT_EQ(cookie("http://shop.example.com/cart/list"), "p=3; a=8; d=4; f=6; g=7; b=9");
}

TEST_F(Cookies, RemovingTakesTheURLsCookiesTheSessionCookiesOrAll)
{
    storeAcrossSites();
    // Removing for the shop URL takes sid and cart, leaving tok and the other site's cookie.
    exec("removeCookie", Value::array({ "http://a.example.com/shop/" }));
    EXPECT_EQ(cookie("https://a.example.com/shop/"), "tok=4");
    EXPECT_EQ(cookie("http://b.example.org/"), "other=3");

    // Only session cookies go; tok stays because of its Max-Age.
    exec("removeSessionCookie");
    EXPECT_EQ(cookie("https://a.example.com/"), "tok=4");
    EXPECT_EQ(cookie("http://b.example.org/"), "null");

    exec("removeAllCookie");
    EXPECT_TRUE(network::NSHTTPCookieStorage::sharedHTTPCookieStorage()->cookies().empty());
}

TEST_F(Cookies, MistypedArgumentsChangeNothing)
{
    setCookie(*app.mainFrame(), "http://a.example.com/", "sid=1");
    // A number as cookie text, a number as URL and a null URL each leave sid as it was.
    execIn(*app.mainFrame(), "setCookie", Value::array({ "http://a.example.com/", 5 }));
    execIn(*app.mainFrame(), "setCookie", Value::array({ 5, "x=1" }));
    execIn(*app.mainFrame(), "removeCookie", Value::array({ Value() }));
    EXPECT_EQ(cookie("http://a.example.com/"), "sid=1");
}

TEST_F(Cookies, AWebPageReachesOnlyTheCookiesOfItsOwnSite)
{
    storeAcrossSites();
    auto& web = *webPage;

    // The web page reads the cookies of another host under its own domain, but none of the other
    // site.
    EXPECT_EQ(cookieIn(web, "http://a.example.com/shop/"), "cart=2; sid=1");
    EXPECT_EQ(cookieIn(web, "http://b.example.org/"), "null");

    setCookie(web, "https://shop.example.com/", "mine=5");
    setCookie(web, "http://b.example.org/", "planted=6");
    // The page's own cookie is stored beside the domain-wide tok, and its attempt on the other
    // site leaves that site's cookie alone.
    EXPECT_EQ(cookie("https://shop.example.com/"), "tok=4; mine=5");
    EXPECT_EQ(cookie("http://b.example.org/"), "other=3");

    execIn(web, "removeCookie", Value::array({ "http://b.example.org/" }));
    // Removing for another site from the web page changes nothing.
    EXPECT_EQ(cookie("http://b.example.org/"), "other=3");
}

TEST_F(Cookies, AWebPageRemovesOnlyItsOwnSitesCookiesFromTheWholeStore)
{
    storeAcrossSites();
    // From the web page only the session cookies of its own site go, sid and cart, while the other
    // site's session cookie stays.
    execIn(*webPage, "removeSessionCookie", Value::Array());
    EXPECT_EQ(cookie("https://a.example.com/shop/"), "tok=4");
    EXPECT_EQ(cookie("http://b.example.org/"), "other=3");

    execIn(*webPage, "removeAllCookie", Value::Array());
    // removeAllCookie from the web page also removes tok, still sparing the other site.
    EXPECT_EQ(cookie("https://a.example.com/"), "null");
    EXPECT_EQ(cookie("http://b.example.org/"), "other=3");
}

}
}
