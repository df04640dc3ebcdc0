/*
 * Supplies the script heap's allocator. Blocks below kLargeBlock come from malloc; larger ones are
 * anonymous page mappings tracked in m_large by start and mapped length. A released large block is
 * kept in m_kept with the current turn, so a later large allocation can reuse it or grow it with
 * mremap; past kKept, the smallest is unmapped. endTurn unmaps kept blocks from earlier turns, so
 * a released mapping survives at most until the end of the next turn.
 */
#include "runtime/web/script_heap_memory.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace runtime {

namespace {

constexpr std::size_t kPage = 4096;

// Rounds up to whole pages: 5000 bytes maps 8192, and 4096 stays 4096.
std::size_t mappedLength(std::size_t size) { return (size + kPage - 1) / kPage * kPage; }

void* mapFresh(std::size_t length)
{
    void* start = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return start == MAP_FAILED ? nullptr : start;
}

// The mapping moved or grown to `length` (its pages move, they are not copied); null, the old
// one intact, when it cannot be.
void* remap(void* start, std::size_t from, std::size_t length)
{
    void* moved = mremap(start, from, length, MREMAP_MAYMOVE);
    return moved == MAP_FAILED ? nullptr : moved;
}

}

ScriptHeapMemory::~ScriptHeapMemory()
{
    for (auto const& [start, length] : m_large)
        munmap(start, length);
    for (auto const& kept : m_kept)
        munmap(kept.start, kept.length);
}

void* ScriptHeapMemory::allocate(std::size_t size)
{
    if (size >= kLargeBlock)
        return allocateLarge(size);
    return std::malloc(size);
}

void* ScriptHeapMemory::allocateLarge(std::size_t size)
{
    std::size_t const length = mappedLength(size);
    void* start = nullptr;
    // The smallest kept block that holds it; else the largest, grown.
    auto fits = m_kept.end();
    for (auto k = m_kept.begin(); k != m_kept.end(); ++k) {
        if (k->length >= length && (fits == m_kept.end() || k->length < fits->length))
            fits = k;
    }
    std::size_t mapped = length;
    if (fits != m_kept.end()) {
        start = fits->start;
        mapped = fits->length;
        m_kept.erase(fits);
    } else if (!m_kept.empty()) {
        auto largest = std::max_element(m_kept.begin(), m_kept.end(), [](Kept const& a, Kept const& b) { return a.length < b.length; });
        start = remap(largest->start, largest->length, length);
        if (start)
            m_kept.erase(largest);
    }
    if (!start)
        start = mapFresh(length);
    if (!start)
        return nullptr;
    // The recorded length is the whole mapping, which exceeds the request when a larger kept block
    // was reused.
    m_large.emplace(start, mapped);
    return start;
}

void* ScriptHeapMemory::reallocate(void* block, std::size_t size)
{
    if (!block)
        return allocate(size);
    // A block not in m_large came from malloc.
    auto const large = m_large.empty() ? m_large.end() : m_large.find(block);
    if (large == m_large.end()) {
        if (size < kLargeBlock)
            return std::realloc(block, size);
        void* moved = allocateLarge(size);
        if (!moved)
            return nullptr;
        // The old block's requested size is not recorded, so malloc_usable_size bounds the copy.
        std::memcpy(moved, block, std::min(malloc_usable_size(block), size));
        std::free(block);
        return moved;
    }
    if (size == 0) {
        release(block);
        return nullptr;
    }
    std::size_t const had = large->second;
    if (size < kLargeBlock) {
        void* moved = std::malloc(size);
        if (!moved)
            return nullptr;
        std::memcpy(moved, block, size);
        release(block);
        return moved;
    }
    std::size_t const length = mappedLength(size);
    // A large block that still fits in its mapped pages stays where it is.
    if (length <= had)
        return block;
    void* moved = remap(block, had, length);
    if (!moved)
        return nullptr;
    m_large.erase(large);
    m_large.emplace(moved, length);
    return moved;
}

void ScriptHeapMemory::release(void* block)
{
    if (!block)
        return;
    auto const large = m_large.empty() ? m_large.end() : m_large.find(block);
    if (large == m_large.end()) {
        std::free(block);
        return;
    }
    keep(large->first, large->second);
    m_large.erase(large);
}

void ScriptHeapMemory::keep(void* start, std::size_t length)
{
    m_kept.push_back({ start, length, m_turn });
    // Past kKept, the smallest kept mapping is unmapped, possibly the one just added.
    if (m_kept.size() <= kKept)
        return;
    auto smallest = std::min_element(m_kept.begin(), m_kept.end(), [](Kept const& a, Kept const& b) { return a.length < b.length; });
    munmap(smallest->start, smallest->length);
    m_kept.erase(smallest);
}

void ScriptHeapMemory::endTurn()
{
    std::erase_if(m_kept, [this](Kept const& kept) {
        if (kept.turn == m_turn)
            return false;
        munmap(kept.start, kept.length);
        return true;
    });
    ++m_turn;
}

}
