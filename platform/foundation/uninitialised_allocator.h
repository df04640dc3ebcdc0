#pragma once

// An allocator whose new elements are default-initialised, which for plain numbers means left
// as they come: resize(n) of a vector then writes nothing, for buffers whose maker writes every
// element it sizes (decoded sound, decoded pictures), where zeroing them first would be a whole
// extra pass. Zeros are still had by asking for them: resize(n, 0), assign(n, 0).

#include <memory>
#include <utility>

namespace foundation {

template<class T>
struct UninitialisedAllocator : std::allocator<T> {
    template<class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template<class U>
    UninitialisedAllocator(UninitialisedAllocator<U> const&) noexcept { }
    // Default-initialises: nothing at all for a number.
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

}
