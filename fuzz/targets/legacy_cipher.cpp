// The legacy cipher's deciphering: nothing, or fewer bytes than came in (the padding gone),
// and what was enciphered under a key deciphers under it to what it was.
#include "fuzz/fuzz_target.h"
#include "runtime/data/qn_legacy_aes.h"

#include "tests/support/legacy_fixtures.h"

namespace {

constexpr char kFuzzLegacyKey[] = "0123456789abcdef";

}

VX_FUZZ_TARGET(legacy_cipher)
{
    auto plain = qn_LegacyAESDecryptWithKey(input, kFuzzLegacyKey);
    if (plain) {
        VX_FUZZ_CHECK(input.size() % 16 == 0 && !input.empty());
        VX_FUZZ_CHECK(plain->size() < input.size() && plain->size() + 16 >= input.size());
    }
    auto sealed = storagefixtures::encipher(input, kFuzzLegacyKey);
    auto opened = qn_LegacyAESDecryptWithKey(sealed, kFuzzLegacyKey);
    VX_FUZZ_CHECK(opened && std::equal(opened->begin(), opened->end(), input.begin(), input.end()));
}

VX_FUZZ_SEEDS(legacy_cipher)
{
    auto plain = fuzz::bytesOf("{\"key\":\"value\"}");
    return { storagefixtures::encipher(plain, kFuzzLegacyKey), plain, fuzz::Bytes(16, 16) };
}
