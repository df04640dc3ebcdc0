/*
 * Exercises mapBuffer, unmapBuffer and a std::vector that uses UninitialisedAllocator, at sizes on
 * both sides of kMappedBufferBytes.
 */
#include "platform/foundation/uninitialised_allocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The sanitized build keeps buffers on the heap, so the mapping is exercised here directly.
TEST(MappedBuffer, IsWritableToItsLastByteAndGivenBack)
{
    // One size is exactly kMappedBufferBytes and one is not a multiple of it, so the partial tail
    // must be writable too.
    for (std::size_t const bytes : { foundation::kMappedBufferBytes, foundation::kMappedBufferBytes * 3 + 17 }) {
        auto* const at = static_cast<std::uint8_t*>(foundation::mapBuffer(bytes));
        ASSERT_NE(at, nullptr);
        std::memset(at, 0xA5, bytes);
        EXPECT_EQ(at[0], 0xA5);
        EXPECT_EQ(at[bytes - 1], 0xA5);
        foundation::unmapBuffer(at, bytes);
    }
}

TEST(MappedBuffer, AVectorKeepsItsValuesAcrossTheLargeSizeAndBack)
{
    std::vector<std::uint32_t, foundation::UninitialisedAllocator<std::uint32_t>> values;
    // Five elements past the byte threshold, so growth crosses it. Resizing to 10 and shrinking
    // then crosses it the other way, and the values must survive.
    std::size_t const large = foundation::kMappedBufferBytes / sizeof(std::uint32_t) + 5;
    for (std::uint32_t i = 0; i < large; ++i)
        values.push_back(i);
    EXPECT_EQ(values[12345], 12345u);
    EXPECT_EQ(values.back(), large - 1);
    values.resize(10);
    values.shrink_to_fit();
    EXPECT_EQ(values[9], 9u);
}

}
