#pragma once

// Weak references: they never keep an object alive, and lock() gives a strong reference only
// while the object lives. Safe to lock on any thread while another thread drops the last
// strong reference.

#include "platform/objc/ref.h"

#include <memory>
#include <mutex>

class NSObject;

namespace objc {

// Shared between an object and its weak references; the object clears it as it dies.
struct WeakLink {
    std::mutex mutex;
    NSObject* object { nullptr };
};

std::shared_ptr<WeakLink> weakLinkOf(NSObject const*);
Ref<NSObject> lockWeakLink(WeakLink&);
bool weakLinkExpired(WeakLink&);

template<class T>
class Weak {
public:
    Weak() = default;
    Weak(std::nullptr_t) { }
    Weak(T* p) : m_link(p ? weakLinkOf(p) : nullptr), m_ptr(p) { }
    Weak(Ref<T> const& r) : Weak(r.get()) { }
    template<class U> requires std::is_convertible_v<U*, T*>
    Weak(Ref<U> const& r) : Weak(static_cast<T*>(r.get())) { }

    Ref<T> lock() const
    {
        if (!m_link)
            return nullptr;
        auto strong = lockWeakLink(*m_link);
        return strong ? Ref<T>(m_ptr) : nullptr;
    }
    // Never takes a reference, so asking from another thread cannot end the object's life there.
    bool expired() const { return !m_link || weakLinkExpired(*m_link); }
    void reset() { m_link.reset(); m_ptr = nullptr; }

private:
    std::shared_ptr<WeakLink> m_link;
    T* m_ptr { nullptr };
};

}
