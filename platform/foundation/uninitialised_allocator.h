#pragma once

// An allocator whose new elements are default-initialised, which for plain numbers means left
// as they come: resize(n) of a vector then writes nothing, for buffers whose maker writes every
// element it sizes (decoded sound, decoded pictures), where zeroing them first would be a whole
// extra pass. Zeros are still had by asking for them: resize(n, 0), assign(n, 0).
//
// A large buffer is a mapping of its own, given back to the system whole when it is freed.
// From the heap, a freed picture would stay in the arena of the thread that decoded it, where
// the next picture, decoded on another thread, cannot reuse it: a burst of decodes then grows
// the process by much more than the pictures it keeps. Under the address sanitizer buffers
// stay on the heap, where it watches their edges.

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace foundation {

inline constexpr std::size_t kMappedBufferBytes = std::size_t(1) << 20;

// Throws std::bad_alloc when the system has no memory to map.
void* mapBuffer(std::size_t bytes);
void unmapBuffer(void*, std::size_t bytes) noexcept;

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kMapsLargeBuffers = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kMapsLargeBuffers = false;
#else
inline constexpr bool kMapsLargeBuffers = true;
#endif
#else
inline constexpr bool kMapsLargeBuffers = true;
#endif

template<class T>
struct UninitialisedAllocator : std::allocator<T> {
    template<class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template<class U>
    UninitialisedAllocator(UninitialisedAllocator<U> const&) noexcept { }
    T* allocate(std::size_t n)
    {
        if (!mapped(n))
            return std::allocator<T>::allocate(n);
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(mapBuffer(n * sizeof(T)));
    }
    void deallocate(T* at, std::size_t n) noexcept
    {
        if (mapped(n))
            unmapBuffer(at, n * sizeof(T));
        else
            std::allocator<T>::deallocate(at, n);
    }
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

private:
    static bool mapped(std::size_t n) noexcept { return kMapsLargeBuffers && n >= kMappedBufferBytes / sizeof(T); }
};

}
