/*
 * Writes test fixtures for legacy storage. toNode turns a Value tree into libplist nodes, and
 * rawKeyedArchive wraps them in a binary plist shaped as a keyed archive. keyedArchive goes
 * through the platform archiver, and encipher runs AES-128-ECB through OpenSSL's EVP interface.
 */
#include "tests/support/legacy_fixtures.h"

#include "platform/foundation/ns_keyed_archiver.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <openssl/evp.h>
#include <plist/plist.h>

namespace storagefixtures {
namespace {

// Frees a root node and, with it, every child attached beneath it.
struct PlistFree {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using Node = std::unique_ptr<void, PlistFree>;

constexpr char kUidKey[] = "CF$UID";

// Works recursively; the caller owns the returned node until it is attached to a parent, which
// then owns it.
plist_t toNode(Value const& value)
{
    switch (value.type()) {
    // Null becomes the string "$null", a keyed archive's marker for nil.
    case Value::Type::Null: return plist_new_string("$null");
    case Value::Type::Bool: return plist_new_bool(value.asBool());
    case Value::Type::Int: return plist_new_uint(static_cast<std::uint64_t>(value.asInt()));
    case Value::Type::Double: return plist_new_real(value.asDouble());
    case Value::Type::String: return plist_new_string(value.asString().c_str());
    case Value::Type::Bytes: {
        auto const& bytes = value.asBytes();
        return plist_new_data(reinterpret_cast<char const*>(bytes.data()), bytes.size());
    }
    case Value::Type::Array: {
        plist_t array = plist_new_array();
        for (auto const& item : value.asArray())
            plist_array_append_item(array, toNode(item));
        return array;
    }
    case Value::Type::Dictionary: {
        auto const& entries = value.asDictionary();
        // Only a dictionary whose single key is "CF$UID" becomes a UID; one with more keys stays a
        // dictionary.
        if (entries.size() == 1 && entries.contains(kUidKey))
            return plist_new_uid(static_cast<std::uint64_t>(entries[kUidKey].asInt()));
        plist_t dict = plist_new_dict();
        for (auto const& [key, item] : entries)
            plist_dict_set_item(dict, key.c_str(), toNode(item));
        return dict;
    }
    }
    return plist_new_string("$null");
}

}

Value uid(std::uint64_t index)
{
    return Value::dictionary({ { kUidKey, index } });
}

Value::Bytes rawKeyedArchive(Value const& objects, Value const& rootReference, std::string const& archiver)
{
    Node root(plist_new_dict());
    plist_dict_set_item(root.get(), "$archiver", plist_new_string(archiver.c_str()));
    plist_dict_set_item(root.get(), "$version", plist_new_uint(100000));
    plist_t top = plist_new_dict();
    plist_dict_set_item(top, "root", toNode(rootReference));
    plist_dict_set_item(root.get(), "$top", top);
    plist_dict_set_item(root.get(), "$objects", toNode(objects));
    char* bytes = nullptr;
    std::uint32_t length = 0;
    // plist_to_bin allocates the buffer, which is copied out and then released with free.
    plist_to_bin(root.get(), &bytes, &length);
    Value::Bytes out(bytes, bytes + length);
    std::free(bytes);
    return out;
}

Value::Bytes keyedArchive(Value const& root)
{
    return foundation::NSKeyedArchiver::archivedDataWithRootObject(root).value();
}

Value::Bytes encipher(std::span<std::uint8_t const> plain, std::string_view key)
{
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // Leaves room for one extra block of padding, so 20 plain bytes encipher to 32.
    Value::Bytes out(plain.size() + 16);
    int written = 0, finalWritten = 0;
    // A key that is not exactly 16 bytes fails before any cipher call; ECB takes no IV.
    bool const ok = context && key.size() == 16
        && EVP_EncryptInit_ex(context.get(), EVP_aes_128_ecb(), nullptr, reinterpret_cast<unsigned char const*>(key.data()), nullptr) == 1
        && EVP_EncryptUpdate(context.get(), out.data(), &written, plain.data(), static_cast<int>(plain.size())) == 1
        && EVP_EncryptFinal_ex(context.get(), out.data() + written, &finalWritten) == 1;
    // A failure marks the test failed but still returns, and with nothing written the result is
    // empty.
    EXPECT_TRUE(ok) << "the test cipher failed";
    out.resize(static_cast<std::size_t>(written + finalWritten));
    return out;
}

}
