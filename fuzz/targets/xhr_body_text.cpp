// XHR bodies decoded by charset as their chunks come: split anywhere (the input's first bytes
// choose the charset and the splits), the text taken so far is at each point what decoding the
// whole so far gives, and it is UTF-8.
#include "bridge/xhr/body_text_decoder.h"
#include "fuzz/fuzz_target.h"
#include "platform/foundation/ns_data.h"
#include "platform/foundation/utf8.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {

std::optional<std::string> wholeBodyText(TGXHRTextEncoding encoding, fuzz::Input body)
{
    BodyTextDecoder decoder(encoding);
    decoder.append(body);
    auto piece = decoder.takeText();
    if (!piece)
        return std::nullopt;
    return piece->joined();
}

}

VX_FUZZ_TARGET(xhr_body_text)
{
    if (input.size() < 3)
        return;
    auto encoding = (input[0] & 1) ? TGXHRTextEncodingGB18030 : TGXHRTextEncodingUTF8;
    auto body = input.subspan(3);
    std::size_t splits[] = { std::min<std::size_t>(input[1], body.size()), std::min<std::size_t>(input[2], body.size()) };
    std::sort(std::begin(splits), std::end(splits));

    BodyTextDecoder decoder(encoding);
    std::string taken;
    std::size_t start = 0;
    bool asChunk = input[0] & 2;
    for (std::size_t end : { splits[0], splits[1], body.size() }) {
        auto part = body.subspan(start, end - start);
        if (asChunk)
            decoder.append(foundation::NSData::create(fuzz::Bytes(part.begin(), part.end())));
        else
            decoder.append(part);
        asChunk = !asChunk;
        start = end;
        if (auto piece = decoder.takeText())
            taken += piece->joined();
        auto whole = wholeBodyText(encoding, body.first(end));
        VX_FUZZ_CHECK(decoder.decodes() == whole.has_value());
        if (whole) {
            VX_FUZZ_CHECK(taken == *whole);
            VX_FUZZ_CHECK(foundation::isValidUtf8(taken));
        }
    }
}

VX_FUZZ_SEEDS(xhr_body_text)
{
    return {
        fuzz::bytesOf("\x00\x02\x05" "a\xC3\xBC\xE4\xB8\x96\xF0\x9F\x98\x80z"),
        fuzz::bytesOf("\x03\x01\x04" "\xC4\xE3\xBA\xC3 gb"),
        fuzz::bytesOf("\x01\x00\x03" "\x81\x30\x81\x30 four-byte"),
    };
}
