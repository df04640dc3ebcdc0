#pragma once

// The parts of an absolute URL that cookies and same-site checks look at. Scheme and host are
// lower case; an empty path reads as "/". Plain values, safe from any thread.

#include <optional>
#include <string>
#include <string_view>

namespace network {

struct WebURL {
    std::string scheme;
    // Empty for URLs without an authority (file:///...).
    std::string host;
    std::string path;

    // Nullopt for text that is not an absolute URL.
    static std::optional<WebURL> parse(std::string_view text);

    bool isFile() const { return scheme == "file"; }
    // siteOfHost(host).
    std::string site() const;
};

// A host's site: its registrable domain ("a.b.example.co.uk" → "example.co.uk"), or the host
// itself for IP addresses, single-label hosts and public suffixes. A leading "." (a cookie's
// domain) is ignored.
std::string siteOfHost(std::string_view host);

}
