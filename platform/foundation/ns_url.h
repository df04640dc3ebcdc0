#pragma once

// A URL split into its parts: scheme://user@host:port/path?query#fragment. `path` is
// percent-decoded; the other parts are kept as written. Immutable, safe to share.

#include "platform/objc/object.h"

#include <string>

namespace foundation {

class NSURL : public NSObject {
    OBJC_CLASS(NSURL, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<NSURL>&);
    // Null for the empty string, for text with spaces or control characters, and for a
    // port that is not a number.
    static Ref<NSURL> URLWithString(std::string const& text);
    static Ref<NSURL> fileURLWithPath(std::string const& path);

    NSURL() = default;

    std::string const& absoluteString() const { return m_text; }
    std::string const& scheme() const { return m_scheme; }
    std::string const& host() const { return m_host; }
    // -1 when the URL names no port.
    long port() const { return m_port; }
    std::string const& path() const { return m_path; }
    std::string const& query() const { return m_query; }
    std::string const& fragment() const { return m_fragment; }
    bool isFileURL() const { return m_scheme == "file"; }

    std::string description() const override { return m_text; }
    bool isEqual(NSObject const* other) const override;
    std::size_t hash() const override { return std::hash<std::string>()(m_text); }

private:
    std::string m_text;
    std::string m_scheme;
    std::string m_host;
    long m_port { -1 };
    std::string m_path;
    std::string m_query;
    std::string m_fragment;
};

}
