#pragma once

// One HTTP cookie. A domain with a leading "." is a domain cookie (sent to the domain and its
// subdomains); without it the cookie belongs to that one host. Immutable; safe to share across
// threads.

#include "platform/objc/object.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace network {

class NSHTTPCookie : public NSObject {
    OBJC_CLASS(NSHTTPCookie, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<NSHTTPCookie>&);

    struct Properties {
        std::string name;
        std::string value;
        std::string domain;
        std::string path { "/" };
        // Seconds since 1970; none for a cookie that lasts until the app quits.
        std::optional<double> expiresDate;
        bool secure { false };
        bool httpOnly { false };
    };

    // Null without a name or a domain.
    static Ref<NSHTTPCookie> cookieWithProperties(Properties);

    // The cookies that a "Set-Cookie" header of a response from `url` gives (Expires,
    // Max-Age, Domain, Path, Secure, HttpOnly). A header may hold several cookies separated by
    // commas. Names and values keep every byte (cookie_pair.h); a cookie whose name and value
    // hold a control character is dropped. A cookie whose Domain does not cover the URL's host, or is a public suffix, is
    // dropped, as are nameless ones. Empty for a URL without a host.
    static std::vector<Ref<NSHTTPCookie>> cookiesWithResponseHeader(std::string_view setCookie, std::string_view url);

    NSHTTPCookie() = default;

    std::string const& name() const { return m_properties.name; }
    std::string const& value() const { return m_properties.value; }
    std::string const& domain() const { return m_properties.domain; }
    std::string const& path() const { return m_properties.path; }
    std::optional<double> expiresDate() const { return m_properties.expiresDate; }
    bool isSessionOnly() const { return !m_properties.expiresDate; }
    bool isSecure() const { return m_properties.secure; }
    bool isHTTPOnly() const { return m_properties.httpOnly; }

    // The same name, domain and path: one replaces the other in a store.
    bool isSameCookie(NSHTTPCookie const& other) const;
    bool isExpiredAt(double secondsSince1970) const;

    std::string description() const override;

private:
    Properties m_properties;
};

}
