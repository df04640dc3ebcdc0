#include "runtime/web/script_heap_memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using runtime::ScriptHeapMemory;

constexpr std::size_t kLarge = ScriptHeapMemory::kLargeBlock;

void fill(void* block, std::size_t size, char value) { std::memset(block, value, size); }

bool holds(void const* block, std::size_t size, char value)
{
    auto const* bytes = static_cast<char const*>(block);
    for (std::size_t i = 0; i < size; i += 4096) {
        if (bytes[i] != value)
            return false;
    }
    return bytes[size - 1] == value;
}

// A block keeps its bytes whichever way it grows or shrinks: within small blocks, from small to
// large, within large ones (moved pages) and back to small.
TEST(ScriptHeapMemory, ReallocatedBlocksKeepTheirBytesAcrossEverySize)
{
    ScriptHeapMemory memory;
    std::size_t const sizes[] = { 100, 4000, kLarge + 10, 3 * kLarge, kLarge, 50 };
    void* block = memory.allocate(10);
    fill(block, 10, 'a');
    std::size_t kept = 10;
    for (std::size_t size : sizes) {
        block = memory.reallocate(block, size);
        ASSERT_NE(block, nullptr) << size;
        EXPECT_TRUE(holds(block, std::min(kept, size), 'a')) << size;
        fill(block, size, 'a');
        kept = size;
        EXPECT_EQ(memory.largeBlocks(), size >= kLarge ? 1u : 0u) << size;
    }
    memory.release(block);
    EXPECT_EQ(memory.largeBlocks(), 0u);
}

// One long string after another, one a turn: each takes the memory the previous one left.
TEST(ScriptHeapMemory, AFreedLargeBlockServesTheNextTurnAndThenGoes)
{
    ScriptHeapMemory memory;
    void* first = memory.allocate(2 * kLarge);
    fill(first, 2 * kLarge, 'x');
    memory.release(first);
    EXPECT_EQ(memory.keptBlocks(), 1u);
    memory.endTurn();
    EXPECT_EQ(memory.keptBlocks(), 1u);

    void* second = memory.allocate(2 * kLarge - 100);
    EXPECT_EQ(second, first);
    EXPECT_EQ(memory.keptBlocks(), 0u);
    memory.release(second);
    // A larger block grows the kept one.
    void* third = memory.allocate(4 * kLarge);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(memory.keptBlocks(), 0u);
    fill(third, 4 * kLarge, 'y');
    memory.release(third);
    memory.endTurn();

    // A turn that takes nothing returns what was kept before it.
    memory.endTurn();
    EXPECT_EQ(memory.keptBlocks(), 0u);
    EXPECT_EQ(memory.largeBlocks(), 0u);
}

TEST(ScriptHeapMemory, KeepsAtMostTwoFreedBlocks)
{
    ScriptHeapMemory memory;
    void* blocks[] = { memory.allocate(kLarge), memory.allocate(2 * kLarge), memory.allocate(3 * kLarge) };
    for (void* block : blocks)
        memory.release(block);
    EXPECT_EQ(memory.keptBlocks(), 2u);
    // The largest two stay: the next long string fits one of them.
    EXPECT_EQ(memory.allocate(3 * kLarge), blocks[2]);
    EXPECT_EQ(memory.allocate(2 * kLarge), blocks[1]);
}

}
