#pragma once

// A file's MD5 or SHA-1 as lower-case hex, read in large buffers. Feeding a digest in any
// split gives the same result, so this equals a digest fed 256 bytes at a time. Failures come
// back as the file manager's read errors. Safe from any thread.

#include "platform/foundation/error.h"

#include <filesystem>
#include <string>
#include <string_view>

enum class TGDigestAlgorithm { md5, sha1 };

// SHA-1 for "sha1" in any case, MD5 for anything else.
TGDigestAlgorithm TGDigestAlgorithmNamed(std::string_view name);

foundation::ErrorOr<std::string> TGFileDigestHex(std::filesystem::path const&, TGDigestAlgorithm);
