// Percent escapes: any text encodes and decodes back to itself; a decoded text encodes and
// decodes again to the same text; the script-path decoder answers UTF-8 or nothing.
#include "bridge/file/percent_decoding.h"
#include "fuzz/fuzz_target.h"
#include "platform/foundation/percent_coding.h"
#include "platform/foundation/utf8.h"

VX_FUZZ_TARGET(percent_coding)
{
    auto text = fuzz::textOf(input);
    for (std::string_view kept : { "", "/", "-._~:/?#[]@!$&'()*+,;=" }) {
        auto encoded = foundation::percentEncoded(text, kept);
        VX_FUZZ_CHECK(foundation::percentDecoded(encoded) == text);
    }
    if (auto decoded = foundation::percentDecoded(text))
        VX_FUZZ_CHECK(foundation::percentDecoded(foundation::percentEncoded(*decoded, "")) == decoded);

    auto scriptDecoded = TGPercentDecode(text);
    if (scriptDecoded) {
        VX_FUZZ_CHECK(foundation::isValidUtf8(*scriptDecoded));
        VX_FUZZ_CHECK(foundation::percentDecoded(text) == scriptDecoded);
    }
}

VX_FUZZ_SEEDS(percent_coding)
{
    return { fuzz::bytesOf("a%20b%2Fc"), fuzz::bytesOf("%E4%BD%A0%E5%A5%BD.txt"), fuzz::bytesOf("%4"),
        fuzz::bytesOf("%zz%C3") };
}
