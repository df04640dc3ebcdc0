#pragma once

// The zip plugin's limits, from the app manifest's "settings" (runtime/app/app_manifest.h):
//   "zipMaxEntries"          entries an archive may have to be unpacked      (65536)
//   "zipMaxUnpackedBytes"    bytes an archive may unpack to, in all          (1 GiB)
//   "compressImageMaxPixels" pixels a picture may decode to or be scaled to  (64 million)
// Absent or unreadable values keep their defaults. A plain value, safe to copy between threads.

#include "bridge/zip/ss_zip_archive.h"
#include "platform/objc/ref.h"

#include <cstdint>

class TMBCoreApp;

struct TGZSettings {
    static constexpr std::uint64_t kDefaultMaxImagePixels = 64'000'000;

    SSZipLimits unzip;
    std::uint64_t maxImagePixels { kDefaultMaxImagePixels };

    // Defaults for a null app.
    static TGZSettings fromApp(objc::Ref<TMBCoreApp> const&);
};
