/*
 * Computes a file's MD5 or SHA-1 digest with OpenSSL's EVP interface, reading the file through a
 * raw descriptor in 1 MiB chunks, and returns it as lower-case hex. Open, read and digest failures
 * become file-manager read errors carrying the path.
 */
#include "bridge/fileinfo/file_digest.h"

#include "platform/foundation/file_error.h"
#include "platform/foundation/ascii_text.h"

#include <openssl/evp.h>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kBufferSize = 1 << 20;

std::string hex(unsigned char const* bytes, unsigned int length)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High nibble first, so the byte 0xA3 becomes "a3".
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

foundation::Error readError(int errnoValue, std::filesystem::path const& path)
{
    return foundation::fileError(errnoValue, foundation::FileOperation::read, path);
}

}

TGDigestAlgorithm TGDigestAlgorithmNamed(std::string_view name)
{
    // Any other name, including an empty one, falls back to MD5.
    return foundation::equalsIgnoringAsciiCase(name, "sha1") ? TGDigestAlgorithm::sha1 : TGDigestAlgorithm::md5;
}

foundation::ErrorOr<std::string> TGFileDigestHex(std::filesystem::path const& path, TGDigestAlgorithm algorithm)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return readError(errno, path);
    // Closes the descriptor on every return path below, including the error returns.
    std::unique_ptr<int, void (*)(int*)> closer(&fd, [](int* descriptor) { ::close(*descriptor); });
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    auto const* md = algorithm == TGDigestAlgorithm::sha1 ? EVP_sha1() : EVP_md5();
    if (!context || EVP_DigestInit_ex(context.get(), md, nullptr) != 1)
        return readError(ENOMEM, path);
    std::vector<unsigned char> buffer(kBufferSize);
    while (true) {
        auto got = ::read(fd, buffer.data(), buffer.size());
        // A read cut short by a signal is retried, not reported.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return readError(errno, path);
        // Zero bytes read means end of file, so an empty file gives the digest of no input.
        if (got == 0)
            break;
        if (EVP_DigestUpdate(context.get(), buffer.data(), std::size_t(got)) != 1)
            return readError(EIO, path);
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // length is set to the algorithm's size: 16 bytes for MD5, 20 for SHA-1.
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        return readError(EIO, path);
    return hex(digest, length);
}
