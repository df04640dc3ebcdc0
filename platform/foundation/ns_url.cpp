/*
 * Splits URL text into scheme, host, port, path, query and fragment by peeling each part off the
 * front or back of a view over the stored text. The parts are found in that order, and only the
 * path is percent-decoded. File URLs are built by encoding a path and going through the same
 * parser. Equality and hashing use the full original text.
 */
#include "platform/foundation/ns_url.h"

#include "platform/foundation/ns_string.h"
#include "platform/foundation/percent_coding.h"
#include "platform/objc/class_builder.h"

#include <cctype>
#include <string_view>

namespace foundation {

namespace {

bool isSchemeText(std::string_view s)
{
    // A scheme starts with a letter and then holds only letters, digits, '+', '-' and '.'.
    if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0])))
        return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    return true;
}

std::string percentEncodedPath(std::string_view path)
{
    // Passes slashes and the listed sub-delimiters as allowed characters, so the path keeps its
    // separators.
    return percentEncoded(path, "/-._~!$&'()*+,;=:@");
}

}

OBJC_DEFINE_CLASS(NSURL)

void NSURL::defineMethods(objc::ClassBuilder<NSURL>& b)
{
    b.classMethod("URLWithString:", &NSURL::URLWithString);
    b.classMethod("fileURLWithPath:", &NSURL::fileURLWithPath);
    b.method("absoluteString", &NSURL::absoluteString);
    b.method("scheme", &NSURL::scheme);
    b.method("host", &NSURL::host);
    b.method("path", &NSURL::path);
    b.method("query", &NSURL::query);
    b.method("fragment", &NSURL::fragment);
    b.method("isFileURL", &NSURL::isFileURL);
}

Ref<NSURL> NSURL::URLWithString(std::string const& text)
{
    if (text.empty())
        return nullptr;
    // Any byte at or below space, or DEL, rejects the whole text.
    for (unsigned char c : text)
        if (c <= ' ' || c == 0x7F)
            return nullptr;
    auto url = objc::make<NSURL>();
    url->m_text = text;
    std::string_view rest(url->m_text);
    // Text before the first colon becomes the scheme only if it has a scheme's shape, so "a/b:c"
    // keeps no scheme and is parsed whole.
    if (auto colon = rest.find(':'); colon != std::string_view::npos && isSchemeText(rest.substr(0, colon))) {
        url->m_scheme = std::string(rest.substr(0, colon));
        rest.remove_prefix(colon + 1);
    }
    // The fragment is cut before the query, so in "x?q#a?b" the query is "q" and the fragment is
    // "a?b".
    if (auto hash = rest.find('#'); hash != std::string_view::npos) {
        url->m_fragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    if (auto question = rest.find('?'); question != std::string_view::npos) {
        url->m_query = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        auto slash = rest.find('/');
        std::string_view authority = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
        // User information up to the last '@' is dropped, so "//u:p@h" gives host "h".
        if (auto at = authority.rfind('@'); at != std::string_view::npos)
            authority.remove_prefix(at + 1);
        // A colon counts as a port separator only if no ']' follows it. This keeps "[::1]" whole
        // while "[::1]:80" gets port 80.
        if (auto colon = authority.rfind(':'); colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
            auto digits = authority.substr(colon + 1);
            // At most five digits are allowed, so ports up to 99999 pass. "host:" with no digits
            // leaves the port at -1.
            if (digits.size() > 5)
                return nullptr;
            for (char c : digits) {
                if (!std::isdigit(static_cast<unsigned char>(c)))
                    return nullptr;
                // m_port starts at -1, so the first digit restarts it from 0. Parsing "80" gives 8
                // and then 80.
                url->m_port = (url->m_port < 0 ? 0 : url->m_port * 10) + (c - '0');
            }
            authority = authority.substr(0, colon);
        }
        url->m_host = std::string(authority);
    }
    // Malformed escapes are kept as written.
    url->m_path = foundation::percentDecoded(rest).value_or(std::string(rest));
    return url;
}

Ref<NSURL> NSURL::fileURLWithPath(std::string const& path)
{
    return URLWithString("file://" + percentEncodedPath(path));
}

bool NSURL::isEqual(NSObject const* other) const
{
    auto const* url = dynamic_cast<NSURL const*>(other);
    return url && url->m_text == m_text;
}

}
