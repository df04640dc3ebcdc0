/*
 * Keeps each response body as one file in a folder under the current sandbox's caches, named by
 * the SHA-256 of the URL in lowercase hex. One mutex per cache object orders the calls made on it.
 * The folder path is worked out again on every call, so the cache follows whichever sandbox is
 * current at that moment.
 */
#include "platform/foundation/url_cache.h"

#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"

#include <openssl/evp.h>

namespace foundation {

NSURLCache& NSURLCache::sharedURLCache()
{
    static NSURLCache cache;
    return cache;
}

std::filesystem::path NSURLCache::diskPath() const
{
    return Sandbox::current()->caches() / "URLCache";
}

// A digest of the URL names its file, so any URL gives a plain, fixed-length file name.
std::filesystem::path NSURLCache::fileFor(std::string_view url) const
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // SHA-256 gives 32 bytes, so every file name is 64 hex digits long whatever the URL's length
    // or characters.
    EVP_Digest(url.data(), url.size(), digest, &length, EVP_sha256(), nullptr);
    static constexpr char hex[] = "0123456789abcdef";
    std::string name;
    for (unsigned int i = 0; i < length; ++i) {
        // The high nibble comes first: the byte 0xA7 becomes "a7".
        name += hex[digest[i] >> 4];
        name += hex[digest[i] & 0xF];
    }
    return diskPath() / name;
}

ErrorOr<void> NSURLCache::storeCachedResponse(std::string_view url, std::span<std::uint8_t const> body)
{
    std::lock_guard lock(m_mutex);
    auto& files = NSFileManager::defaultManager();
    // The folder and any missing parents are made before every store, as the folder may have been
    // removed since the last one.
    if (auto made = files.createDirectoryAtPath(diskPath(), true); !made)
        return made;
    // Writing to the URL's file replaces any body kept earlier for the same URL.
    return files.writeFileAtomically(fileFor(url), body);
}

std::optional<Value::Bytes> NSURLCache::cachedResponseForURL(std::string_view url) const
{
    std::lock_guard lock(m_mutex);
    // Any read failure, a missing file included, answers nothing.
    auto body = NSFileManager::defaultManager().contentsOfFileAtPath(fileFor(url));
    if (!body)
        return std::nullopt;
    return std::move(*body);
}

void NSURLCache::removeAllCachedResponses()
{
    std::lock_guard lock(m_mutex);
    auto& files = NSFileManager::defaultManager();
    // The existence check keeps an absent folder from counting as a removal; the removal's own
    // result is dropped.
    if (files.fileExistsAtPath(diskPath()))
        (void)files.removeItemAtPath(diskPath());
}

}
