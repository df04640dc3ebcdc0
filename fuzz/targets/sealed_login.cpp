// The sealed login file and the older form. The input's first three bytes pick a position and
// a change, the rest is the login's token: sealed, it reads back; changed at that position
// (flipped or cut short) it reads as nothing, as a login file (deciphered and unarchived into
// a dictionary, as the login frame reads it) and, past the header, already at the cipher. The
// input itself read as a file answers nothing or a dictionary.
#include "fuzz/fuzz_target.h"
#include "platform/foundation/ns_keyed_archiver.h"
#include "platform/foundation/ns_keyed_unarchiver.h"
#include "platform/foundation/utf8.h"
#include "runtime/data/qn_data_aes.h"

#include "tests/support/legacy_fixtures.h"

#include <optional>

namespace {

// Sixteen characters, so the older form opens under it too.
constexpr char kFuzzLoginKey[] = "fuzz-login-key16";

std::optional<foundation::Value> loginFileValue(std::span<std::uint8_t const> file)
{
    auto plain = qn_AESDecryptWithKey(file, kFuzzLoginKey);
    if (!plain)
        return std::nullopt;
    auto value = foundation::NSKeyedUnarchiver::unarchiveObjectWithData(*plain);
    if (!value || !value->isDictionary())
        return std::nullopt;
    return *value;
}

}

VX_FUZZ_TARGET(sealed_login)
{
    (void)loginFileValue(input);
    if (input.size() < 3)
        return;
    // Login data is text, as it reaches the service.
    auto token = foundation::toValidUtf8(fuzz::textOf(input.subspan(3)));
    auto login = foundation::Value::dictionary({ { "token", token }, { "uid", 7 } });
    auto archive = foundation::NSKeyedArchiver::archivedDataWithRootObject(login);
    if (!archive)
        return;
    auto sealed = qn_AESEncryptWithKey(*archive, kFuzzLoginKey);
    VX_FUZZ_CHECK(sealed.has_value());
    if (!sealed)
        return;
    VX_FUZZ_CHECK(qn_isSealedData(*sealed));
    VX_FUZZ_CHECK(loginFileValue(*sealed) == login);

    std::size_t position = (std::size_t(input[0]) << 8 | input[1]) % sealed->size();
    auto changed = *sealed;
    if (input[2] == 0) {
        changed.resize(position);
    } else {
        changed[position] ^= input[2];
        VX_FUZZ_CHECK(!qn_AESDecryptWithKey(changed, kFuzzLoginKey) || position < kQNSealedHeader.size());
    }
    VX_FUZZ_CHECK(!loginFileValue(changed));

    // The older form (which carries no check of its own) still opens.
    auto older = storagefixtures::encipher(*archive, kFuzzLoginKey);
    VX_FUZZ_CHECK(!qn_isSealedData(older) && loginFileValue(older) == login);
}

VX_FUZZ_SEEDS(sealed_login)
{
    return { fuzz::bytesOf("\x00\x05\x01token-abc"), fuzz::bytesOf("\x01\x00\x00"), fuzz::bytesOf("\x00\x20\x80xyz") };
}
