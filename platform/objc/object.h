#pragma once

// The root of every object the runtime knows: reference counted, weakly referenceable,
// and tied to a class record through isa(). Every subclass names itself with
// OBJC_CLASS(Self, Super) in its declaration and OBJC_DEFINE_CLASS(Self) in its source file;
// an optional `static void defineMethods(objc::ClassBuilder<Self>&)` fills its method table.

#include "platform/objc/ref.h"
#include "platform/objc/selector.h"
#include "platform/objc/weak.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace objc {
class Class;
class Protocol;
template<class T> class ClassBuilder;
}

class NSObject {
public:
    using Base = void;
    static constexpr char const* runtimeName = "NSObject";
    static objc::Class* staticClass();
    static void defineMethods(objc::ClassBuilder<NSObject>&);

    virtual ~NSObject();
    NSObject(NSObject const&) = delete;
    NSObject& operator=(NSObject const&) = delete;

    void retain() const noexcept { m_refs.fetch_add(1, std::memory_order_relaxed); }
    void release() const noexcept;
    // Takes a reference only while the object is not already dying.
    bool tryRetain() const noexcept;
    uint32_t retainCount() const noexcept { return m_refs.load(std::memory_order_relaxed); }

    // The run-time class: for ordinary objects the class of their C++ type, for class
    // objects their metaclass.
    virtual objc::Class* isa() const { return staticClass(); }
    std::string_view className() const;
    bool isKindOfClass(objc::Class const*) const;
    bool isMemberOfClass(objc::Class const*) const;
    bool respondsToSelector(objc::Sel) const;
    bool conformsToProtocol(objc::Protocol const*) const;

    virtual std::string description() const;
    virtual bool isEqual(NSObject const* other) const { return other == this; }
    virtual std::size_t hash() const { return std::hash<void const*>()(this); }

protected:
    NSObject() = default;

private:
    friend std::shared_ptr<objc::WeakLink> objc::weakLinkOf(NSObject const*);

    mutable std::atomic<uint32_t> m_refs { 1 };
    mutable std::once_flag m_weakOnce;
    mutable std::shared_ptr<objc::WeakLink> m_weakLink;
};

#define OBJC_CLASS_NAMED(Self, Super, Name)               \
public:                                                    \
    using Base = Super;                                    \
    static constexpr char const* runtimeName = Name;       \
    static objc::Class* staticClass();                     \
    objc::Class* isa() const override { return staticClass(); } \
                                                           \
private:

#define OBJC_CLASS(Self, Super) OBJC_CLASS_NAMED(Self, Super, #Self)

namespace objc {

using id = NSObject*;

// Allocates a T with its one reference adopted.
template<class T, class... Args>
Ref<T> make(Args&&... args) { return adopt(new T(std::forward<Args>(args)...)); }

}

using objc::Ref;
using objc::Weak;
