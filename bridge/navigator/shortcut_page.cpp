/*
 * Builds the loopback address of the shortcut page, carrying the options as pretty-printed JSON in
 * its query.
 */
#include "bridge/navigator/shortcut_page.h"

#include "platform/foundation/json.h"

#include <nlohmann/json.hpp>

#include <cctype>

namespace {

constexpr char kShortcutPagePath[] = "/mKsHotCut.html";

std::string prettyJson(foundation::Value const& value)
{
    // The writer's compact text keeps integers, doubles and key order; nlohmann lays it out.
    return nlohmann::ordered_json::parse(foundation::writeJson(value)).dump(2);
}

}

std::string percentEscaped(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Each byte is read as unsigned, so UTF-8 bytes above 127 reach isalnum as valid values and
    // are escaped. For example, a space becomes %20 and é (C3 A9) becomes %C3%A9.
    for (unsigned char const c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::string shortcutPageAddress(foundation::Value::Dictionary const& options, int port)
{
    return "http://127.0.0.1:" + std::to_string(port) + kShortcutPagePath + "?" + percentEscaped(prettyJson(options));
}
