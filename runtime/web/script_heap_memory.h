#pragma once

// The memory of one script heap. Small blocks come from malloc. Large ones (long strings and
// buffers, such as the text of a large XHR body) are mappings of their own, grown by moving
// their pages rather than copying them, and a freed one is kept for the next large block until
// the end of the turn after the one that freed it: a heap that makes one long string after
// another (each record of a growing text, one a turn) writes into memory it already touched,
// where fresh pages would cost several times the copy itself.
//
// Threading: the heap's thread only. Lifetime: outlives the heap it serves; unmaps what it
// holds when destroyed.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace runtime {

class ScriptHeapMemory {
public:
    ScriptHeapMemory() = default;
    ~ScriptHeapMemory();
    ScriptHeapMemory(ScriptHeapMemory const&) = delete;
    ScriptHeapMemory& operator=(ScriptHeapMemory const&) = delete;

    // As malloc, realloc and free, for the heap's memory functions.
    void* allocate(std::size_t size);
    void* reallocate(void* block, std::size_t size);
    void release(void* block);

    // A turn of the heap (one call into it from outside) ends: blocks kept since before it
    // and not taken during it go back to the system.
    void endTurn();

    // For tests: large blocks in use and kept.
    std::size_t largeBlocks() const { return m_large.size(); }
    std::size_t keptBlocks() const { return m_kept.size(); }

    // Blocks from this size on are large.
    static constexpr std::size_t kLargeBlock = std::size_t(4) << 20;

private:
    struct Kept {
        void* start;
        std::size_t length;
        std::uint64_t turn;
    };
    void* allocateLarge(std::size_t size);
    void keep(void* start, std::size_t length);

    // Live large blocks by address, with their mapped length.
    std::unordered_map<void*, std::size_t> m_large;
    // Freed large blocks, at most kKept.
    std::vector<Kept> m_kept;
    std::uint64_t m_turn { 0 };
    static constexpr std::size_t kKept = 2;
};

}
