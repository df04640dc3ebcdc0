// Base64: any bytes encode (in one line or wrapped) and decode back to themselves; any text
// decodes to nothing or to bytes that encode and decode again to the same bytes.
#include "fuzz/fuzz_target.h"
#include "platform/foundation/base64.h"

VX_FUZZ_TARGET(base64)
{
    fuzz::Bytes bytes(input.begin(), input.end());
    VX_FUZZ_CHECK(foundation::base64Decoded(foundation::base64Encoded(bytes)) == bytes);
    std::size_t lineLength = input.empty() ? 76 : 1 + input[0] % 80;
    VX_FUZZ_CHECK(foundation::base64Decoded(foundation::base64EncodedLines(bytes, lineLength)) == bytes);

    auto decoded = foundation::base64Decoded(fuzz::textOf(input));
    if (!decoded)
        return;
    VX_FUZZ_CHECK(foundation::base64Decoded(foundation::base64Encoded(*decoded)) == decoded);
}

VX_FUZZ_SEEDS(base64)
{
    return { fuzz::bytesOf("aGVsbG8gd29ybGQ="), fuzz::bytesOf("AAEC\r\n/w==\r\n"), fuzz::bytesOf("YQ") };
}
