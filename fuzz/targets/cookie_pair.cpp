// "Set-Cookie" texts: nothing, or a trimmed name and value with no control character but tabs
// inside, that stand in the text before its first ";".
#include "fuzz/fuzz_target.h"
#include "platform/network/cookie_pair.h"

VX_FUZZ_TARGET(cookie_pair)
{
    auto text = fuzz::textOf(input);
    auto trimmed = network::trimmedCookieText(text);
    VX_FUZZ_CHECK(text.find(trimmed) != text.npos);
    auto pair = network::cookiePairOf(text);
    if (!pair)
        return;
    auto head = text.substr(0, text.find(';'));
    VX_FUZZ_CHECK(head.find('=') != head.npos);
    for (auto const* part : { &pair->name, &pair->value }) {
        VX_FUZZ_CHECK(head.find(*part) != head.npos);
        VX_FUZZ_CHECK(network::trimmedCookieText(*part) == *part);
        for (unsigned char c : *part)
            VX_FUZZ_CHECK(c == '\t' || (c >= 0x20 && c != 0x7f));
    }
    VX_FUZZ_CHECK(pair->name.find('=') == std::string::npos);
}

VX_FUZZ_SEEDS(cookie_pair)
{
    return { fuzz::bytesOf("session=abc123; Path=/; HttpOnly"), fuzz::bytesOf(" name = caf\xc3\xa9 ;Max-Age=3"),
        fuzz::bytesOf("=value"), fuzz::bytesOf("novalue") };
}
