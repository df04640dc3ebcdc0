#pragma once

// Carries the items of the older storage files in an app's data folder over into its storage
// domain, at app start:
//   - "storage.plist" (an XML or binary property list of a dictionary) when it exists; the
//     archive is then left for the next start;
//   - otherwise "egarotsn" (an enciphered keyed archive of a dictionary, runtime/data/qn_legacy_aes.h
//     and NSKeyedUnarchiver), deleted even when it cannot be deciphered or read.
// Only entries whose value is a string are carried over. The domain is written out before the
// file is deleted, so a stop before the app closes loses nothing; when that write fails the
// file stays, and the next start tries again.
//
// Threading: call from one thread at a time per data folder (the app's start). The archive key
// is a secret: it is never logged.

#include <filesystem>
#include <string_view>

class TMBStorageDomain;

namespace bridge {

inline constexpr char kLegacyPlistFileName[] = "storage.plist";
inline constexpr char kLegacyArchiveFileName[] = "egarotsn";

void migrateLegacyStorage(std::filesystem::path const& dataFolder, TMBStorageDomain& domain, std::string_view archiveKey);

}
