// The browser engine's cookie store as the app's jar: a URL's cookies come longer paths first,
// then in the order they were made, across domains and whoever made them.

#include "platform/network/ns_http_cookie_storage.h"
#include "runtime/webkit/webkit_cookie_jar.h"
#include "tests/runtime/webkit/page_engine_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace webkittest {
namespace {

using network::NSHTTPCookie;

class EngineCookieJar : public PageEngineFixture {
protected:
    EngineCookieJar()
    {
        jar->removeAll();
        store->setJar(jar);
    }
    ~EngineCookieJar() override { jar->removeAll(); }

    static std::vector<Ref<NSHTTPCookie>> made(char const* header)
    {
        return NSHTTPCookie::cookiesWithResponseHeader(header, "http://shop.example.com/");
    }
    void set(char const* header)
    {
        for (auto& cookie : made(header))
            store->setCookie(std::move(cookie));
    }
    // As a page's document.cookie or a response does: past the jar.
    void setInTheEngine(char const* header)
    {
        runtime::webkit::WebKitCookieJar elsewhere;
        for (auto& cookie : made(header))
            elsewhere.put(std::move(cookie));
    }
    std::string cookiesFor(char const* url)
    {
        std::string text;
        for (auto const& cookie : store->cookiesForURL(url))
            text += (text.empty() ? "" : "; ") + cookie->name() + "=" + cookie->value();
        return text;
    }

    std::shared_ptr<runtime::webkit::WebKitCookieJar> jar = std::make_shared<runtime::webkit::WebKitCookieJar>();
    Ref<network::NSHTTPCookieStorage> store = objc::make<network::NSHTTPCookieStorage>();
};

TEST_F(EngineCookieJar, AnswersLongerPathsFirstThenTheOrderOfCreationAcrossDomains)
{
    setInTheEngine("early=engine; Domain=example.com");
    set("a=1");
    set("b=2; Domain=example.com");
    set("p=3; Path=/cart");
    set("d=4; Domain=shop.example.com");
    set("f=6");
    set("g=7");
    EXPECT_EQ(cookiesFor("http://shop.example.com/cart/list"), "p=3; early=engine; a=1; b=2; d=4; f=6; g=7");

    // A replacement keeps the place of the cookie it replaced; one made again after its
    // removal is made last.
    set("a=8");
    set("b=2; Domain=example.com; Max-Age=0");
    set("b=9; Domain=example.com");
    EXPECT_EQ(cookiesFor("http://shop.example.com/"), "early=engine; a=8; d=4; f=6; g=7; b=9");
}

}
}
