#include "platform/image/tgz_bitmap.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;

}

void TGZAllocatePixels(TGZBitmap& bitmap)
{
    std::size_t const size = bitmap.stride() * static_cast<std::size_t>(bitmap.height);
    bitmap.pixels.clear();
    if (size < kHugePage) {
        bitmap.pixels.resize(size);
        return;
    }
    // A huge page further: memory never touched costs nothing, and the huge page that holds the
    // last rows then lies wholly in the buffer's mapping.
    bitmap.pixels.reserve(size + kHugePage);
    // The advice covers the buffer's own pages and runs to the end of that huge page; where the
    // mapping starts on a huge page, as large mappings do, the first rows get one too. It is a
    // hint, its failure harmless.
    auto const data = reinterpret_cast<std::uintptr_t>(bitmap.pixels.data());
    auto const page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    std::uintptr_t const start = data & ~(page - 1);
    std::uintptr_t const end = (data + size + kHugePage - 1) & ~(kHugePage - 1);
    ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    bitmap.pixels.resize(size);
}
