#pragma once

// Strong and weak references to reference-counted objects. A new object starts with one
// reference, which make<T>() adopts; Ref<T>(T*) retains. Objects handed across the C ABI
// (method entry points, libffi frames) travel as raw pointers: arguments at +0, object
// return values at +1 (adopt them).

#include <compare>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace objc {

struct AdoptTag {};
inline constexpr AdoptTag adopt_tag{};

template<class T>
class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept { }
    Ref(T* p) noexcept : m_ptr(p) { if (m_ptr) m_ptr->retain(); }
    Ref(T* p, AdoptTag) noexcept : m_ptr(p) { }
    Ref(Ref const& o) noexcept : Ref(o.m_ptr) { }
    Ref(Ref&& o) noexcept : m_ptr(std::exchange(o.m_ptr, nullptr)) { }
    template<class U> requires std::is_convertible_v<U*, T*>
    Ref(Ref<U> const& o) noexcept : Ref(static_cast<T*>(o.get())) { }
    template<class U> requires std::is_convertible_v<U*, T*>
    Ref(Ref<U>&& o) noexcept : m_ptr(static_cast<T*>(o.leakRef())) { }
    ~Ref() { reset(); }

    Ref& operator=(Ref o) noexcept { swap(o); return *this; }
    void swap(Ref& o) noexcept { std::swap(m_ptr, o.m_ptr); }
    void reset() noexcept { if (auto* p = std::exchange(m_ptr, nullptr)) p->release(); }

    // Gives up ownership without releasing: the caller now holds the reference.
    [[nodiscard]] T* leakRef() noexcept { return std::exchange(m_ptr, nullptr); }

    T* get() const noexcept { return m_ptr; }
    T* operator->() const noexcept { return m_ptr; }
    T& operator*() const noexcept { return *m_ptr; }
    explicit operator bool() const noexcept { return m_ptr != nullptr; }

    template<class U> bool operator==(Ref<U> const& o) const noexcept { return m_ptr == o.get(); }
    bool operator==(std::nullptr_t) const noexcept { return m_ptr == nullptr; }
    bool operator==(T const* p) const noexcept { return m_ptr == p; }

private:
    T* m_ptr { nullptr };
};

template<class T>
Ref<T> adopt(T* p) noexcept { return Ref<T>(p, adopt_tag); }

// Down-cast that checks the dynamic type; a mismatch gives null.
template<class T, class U>
Ref<T> ref_cast(Ref<U> const& r) noexcept { return Ref<T>(dynamic_cast<T*>(r.get())); }

template<class T, class U>
Ref<T> ref_cast(U* p) noexcept { return Ref<T>(dynamic_cast<T*>(p)); }

}

template<class T>
struct std::hash<objc::Ref<T>> {
    std::size_t operator()(objc::Ref<T> const& r) const noexcept { return std::hash<T*>()(r.get()); }
};
