#include "platform/image/tgz_bitmap.h"

#include <cstdint>
#include <sys/mman.h>

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;

}

void TGZAllocatePixels(TGZBitmap& bitmap)
{
    std::size_t const size = bitmap.stride() * static_cast<std::size_t>(bitmap.height);
    bitmap.pixels.clear();
    bitmap.pixels.reserve(size);
    // Only whole huge pages inside the buffer; the advice is a hint, its failure harmless.
    auto const start = reinterpret_cast<std::uintptr_t>(bitmap.pixels.data());
    std::uintptr_t const first = (start + kHugePage - 1) & ~(kHugePage - 1);
    std::uintptr_t const end = (start + size) & ~(kHugePage - 1);
    if (end > first)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    bitmap.pixels.resize(size);
}
