/*
 * Converts UTF-8 to the named charset with one iconv descriptor, opened and closed on each call.
 * The output goes into a buffer sized up front and trimmed to what was written.
 */
#include "ui/window/text_encoding.h"

#include <cerrno>
#include <iconv.h>

namespace ui {

std::optional<std::vector<std::uint8_t>> encodeText(std::string_view utf8, std::string const& charsetName)
{
    if (charsetName.empty())
        return std::nullopt;
    iconv_t const converter = iconv_open(charsetName.c_str(), "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::vector<std::uint8_t> out(utf8.size() * 4 + 16);
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* to = reinterpret_cast<char*>(out.data());
    std::size_t toLeft = out.size();
    // The second call, with null input, flushes any shift state. Either call failing, including
    // for want of room, discards the whole result.
    bool ok = iconv(converter, &in, &inLeft, &to, &toLeft) != static_cast<std::size_t>(-1)
        && iconv(converter, nullptr, nullptr, &to, &toLeft) != static_cast<std::size_t>(-1);
    iconv_close(converter);
    if (!ok)
        return std::nullopt;
    out.resize(out.size() - toLeft);
    return out;
}

}
