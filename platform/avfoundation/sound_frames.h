#pragma once

// Interleaved frames in the output device's format, as the loader decodes them and items hold
// them. Growing one leaves the new samples uninitialised: the resampler writes every sample it
// is given room for, and zeroing each decoded second first would cost as much as copying it.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace avfoundation {

template<class T>
struct UninitialisedAllocator : std::allocator<T> {
    template<class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template<class U>
    UninitialisedAllocator(UninitialisedAllocator<U> const&) noexcept { }
    // Default-initialises: nothing at all for a sample.
    template<class U>
    void construct(U* at) noexcept
    {
        ::new (static_cast<void*>(at)) U;
    }
    template<class U, class... Args>
    void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

using SoundFrames = std::vector<std::int16_t, UninitialisedAllocator<std::int16_t>>;

}
