/*
 * Allocates and frees anonymous private read-write mappings, turning a failed mmap into
 * std::bad_alloc.
 */
#include "platform/foundation/uninitialised_allocator.h"

#include <new>
#include <sys/mman.h>

namespace foundation {

void* mapBuffer(std::size_t bytes)
{
    void* const at = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED)
        throw std::bad_alloc();
    return at;
}

void unmapBuffer(void* at, std::size_t bytes) noexcept
{
    // A null pointer unmaps nothing.
    if (at)
        ::munmap(at, bytes);
}

}
