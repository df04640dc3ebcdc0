/*
 * Implements the root object: reference counting that clears the weak link on the last release,
 * the queries every class inherits, and the method table NSObject exposes. Class messages go
 * through small C entry points in which self is the class object, adapted to objc::Class calls.
 * Object results leave these entries at +1 and arguments arrive at +0.
 */
#include "platform/objc/object.h"

#include "platform/objc/class.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/protocol.h"

#include <cstdio>

namespace {

// NSObject itself has a protected constructor; its instances are this.
struct PlainObject final : NSObject { };

// Allocator handed to the class record; the new object starts with its one reference.
NSObject* allocatePlainObject() { return new PlainObject; }

// Used only by entries registered with classMethod, where self is the class object.
objc::Class* asClass(NSObject* self) { return static_cast<objc::Class*>(self); }

// Object results cross the C ABI at +1, so init and class retain self before returning it.
NSObject* retained(NSObject* object)
{
    if (object)
        object->retain();
    return object;
}

NSObject* initEntry(NSObject* self, objc::Sel) { return retained(self); }
// alloc and new give up the Ref's reference with leakRef, which hands the caller the +1 the ABI
// expects.
NSObject* allocEntry(NSObject* self, objc::Sel) { return asClass(self)->alloc().leakRef(); }
NSObject* newEntry(NSObject* self, objc::Sel) { return asClass(self)->newInstance().leakRef(); }
NSObject* classSelfEntry(NSObject* self, objc::Sel) { return retained(self); }

bool instancesRespondEntry(NSObject* self, objc::Sel, objc::Sel sel)
{
    return asClass(self)->instancesRespondToSelector(sel);
}

bool isSubclassEntry(NSObject* self, objc::Sel, NSObject* other)
{
    // dynamic_cast turns an argument that is not a class record into null.
    return asClass(self)->isSubclassOfClass(dynamic_cast<objc::Class*>(other));
}

bool classConformsEntry(NSObject* self, objc::Sel, NSObject* protocol)
{
    return asClass(self)->conformsToProtocol(dynamic_cast<objc::Protocol*>(protocol));
}

}

objc::Class* NSObject::staticClass()
{
    static objc::Class* const cls = objc::detail::defineClass<NSObject>(&allocatePlainObject);
    return cls;
}

void NSObject::defineMethods(objc::ClassBuilder<NSObject>& b)
{
    // Entries given an explicit encoding are raw C functions cast to IMP; the others pass member
    // functions with no encoding.
    b.method("init", "@@:", reinterpret_cast<objc::IMP>(&initEntry));
    b.method("class", &NSObject::isa);
    b.method("respondsToSelector:", &NSObject::respondsToSelector);
    b.method("isKindOfClass:", &NSObject::isKindOfClass);
    b.method("isMemberOfClass:", &NSObject::isMemberOfClass);
    b.method("conformsToProtocol:", &NSObject::conformsToProtocol);
    b.method("isEqual:", &NSObject::isEqual);
    b.method("hash", &NSObject::hash);
    b.method("retainCount", &NSObject::retainCount);

    b.classMethod("alloc", "@@:", reinterpret_cast<objc::IMP>(&allocEntry));
    b.classMethod("new", "@@:", reinterpret_cast<objc::IMP>(&newEntry));
    b.classMethod("class", "#@:", reinterpret_cast<objc::IMP>(&classSelfEntry));
    b.classMethod("instancesRespondToSelector:", "B@::", reinterpret_cast<objc::IMP>(&instancesRespondEntry));
    b.classMethod("isSubclassOfClass:", "B@:#", reinterpret_cast<objc::IMP>(&isSubclassEntry));
    b.classMethod("conformsToProtocol:", "B@:@", reinterpret_cast<objc::IMP>(&classConformsEntry));
}

NSObject::~NSObject() = default;

void NSObject::release() const noexcept
{
    // fetch_sub returns the previous count, so only the release that takes it from 1 to 0 goes on.
    // acq_rel makes the other owners' earlier writes visible before the delete.
    if (m_refs.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // A weak reference locking right now either retained before the count hit zero or sees
    // the cleared link.
    if (m_weakLink) {
        std::lock_guard lock(m_weakLink->mutex);
        m_weakLink->object = nullptr;
    }
    delete this;
}

bool NSObject::tryRetain() const noexcept
{
    // Never revives a dying object: once the count reads 0 the loop ends with false. On failure,
    // spurious or not, compare_exchange_weak reloads count, so the next try uses the current
    // value.
    uint32_t count = m_refs.load(std::memory_order_relaxed);
    while (count != 0) {
        if (m_refs.compare_exchange_weak(count, count + 1, std::memory_order_acquire, std::memory_order_relaxed))
            return true;
    }
    return false;
}

std::string_view NSObject::className() const
{
    return isa()->name();
}

bool NSObject::isKindOfClass(objc::Class const* cls) const
{
    // A null class gives false without asking isa.
    return cls && isa()->isSubclassOfClass(cls);
}

bool NSObject::isMemberOfClass(objc::Class const* cls) const
{
    return cls && isa() == cls;
}

bool NSObject::respondsToSelector(objc::Sel sel) const
{
    // Only instance methods of the run-time class count; for a class object isa is its metaclass,
    // so this finds its class methods.
    return isa()->instanceMethod(sel) != nullptr;
}

bool NSObject::conformsToProtocol(objc::Protocol const* protocol) const
{
    return protocol && isa()->conformsToProtocol(protocol);
}

std::string NSObject::description() const
{
    char address[32];
    // A pointer printed with %p fits easily in 32 bytes; the text comes out as "<ClassName:
    // address>".
    std::snprintf(address, sizeof address, "%p", static_cast<void const*>(this));
    std::string text = "<";
    text += className();
    text += ": ";
    text += address;
    text += '>';
    return text;
}
