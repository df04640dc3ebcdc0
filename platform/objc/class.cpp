/*
 * Keeps class records with their metaclasses, method tables, properties and protocols under one
 * process-wide reader-writer lock. Lookups take the lock shared and changes take it exclusive.
 * Class::create makes each class together with its metaclass and never frees either. Lookups of
 * methods, properties and conformance walk the superclass chain, nearest class first.
 */
#include "platform/objc/class.h"

#include "platform/objc/closure.h"
#include "platform/objc/method_signature.h"
#include "platform/objc/protocol.h"
#include "platform/objc/runtime_lock.h"
#include "platform/objc/send.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>

namespace objc {

namespace detail {

RuntimeLock::RuntimeLock()
{
    pthread_rwlockattr_t attributes;
    pthread_rwlockattr_init(&attributes);
    // Writers are preferred, so a thread that takes the lock shared again while a writer waits
    // blocks forever. Helpers such as ownMethod therefore expect the caller to hold the lock
    // already.
    pthread_rwlockattr_setkind_np(&attributes, PTHREAD_RWLOCK_PREFER_WRITER_NONRECURSIVE_NP);
    pthread_rwlock_init(&m_lock, &attributes);
    pthread_rwlockattr_destroy(&attributes);
}

RuntimeLock& runtimeLock()
{
    // The lock is never destroyed, even at process exit.
    static auto* lock = new RuntimeLock;
    return *lock;
}

}

using detail::runtimeLock;

namespace {

// Every class record, registered or not, stays reachable for the life of the process.
void keepForever(Class* cls)
{
    static auto* all = new std::vector<Class*>;
    std::unique_lock lock(runtimeLock());
    all->push_back(cls);
}

}

Class::Class(std::string name, Class* superclass, Class* isa, bool isMeta, Allocator allocator)
    : m_name(std::move(name))
    , m_superclass(superclass)
    , m_isa(isa)
    , m_isMeta(isMeta)
    , m_allocator(allocator)
{
}

Class* Class::create(std::string name, Class* superclass, Allocator allocator)
{
    Class* meta;
    if (superclass) {
        // Every metaclass's isa is the root metaclass, which is the isa of any metaclass.
        meta = new Class(name, superclass->m_isa, superclass->m_isa->m_isa, true, nullptr);
    } else {
        // The root metaclass is its own isa and inherits from the root class.
        meta = new Class(name, nullptr, nullptr, true, nullptr);
        meta->m_isa = meta;
    }
    auto* cls = new Class(std::move(name), superclass, meta, false, allocator);
    meta->m_instanceClass = cls;
    // The root metaclass inherits from the root class, so a method lookup on a metaclass ends in
    // the root class's methods.
    if (!superclass)
        meta->m_superclass = cls;
    keepForever(cls);
    keepForever(meta);
    return cls;
}

Class* Class::instanceClass() const
{
    return m_isMeta ? m_instanceClass : const_cast<Class*>(this);
}

Ref<NSObject> Class::alloc() const
{
    // Metaclasses have no allocator and give null; the allocator's object arrives at +1 and is
    // adopted.
    return m_allocator ? adopt(m_allocator()) : nullptr;
}

Ref<NSObject> Class::newInstance() const
{
    auto object = alloc();
    return object ? send<Ref<NSObject>>(object, "init") : nullptr;
}

Method const* Class::ownMethod(Sel sel) const
{
    auto it = m_methods.find(sel);
    return it == m_methods.end() ? nullptr : it->second;
}

Method const* Class::instanceMethod(Sel sel) const
{
    std::shared_lock lock(runtimeLock());
    // The first match going up the chain wins, so a subclass's method overrides its superclass's.
    for (Class const* cls = this; cls; cls = cls->m_superclass) {
        if (auto* method = cls->ownMethod(sel))
            return method;
    }
    return nullptr;
}

std::vector<Method const*> Class::instanceMethods() const
{
    std::shared_lock lock(runtimeLock());
    // Only this class's own methods, in the order first added; a replacement takes its
    // predecessor's place.
    return m_methodOrder;
}

bool Class::isSubclassOfClass(Class const* other) const
{
    for (Class const* cls = this; cls; cls = cls->m_superclass) {
        if (cls == other)
            return true;
    }
    return false;
}

bool Class::addMethod(Sel sel, std::string_view types, IMP imp)
{
    return addMethod(Method(sel, std::string(types), imp));
}

bool Class::addMethod(Sel sel, std::string_view types, ClosureHandler handler)
{
    auto signature = MethodSignature::fromTypes(types);
    if (!signature || !handler)
        return false;
    // The closure hands the handler the receiver and selector read from slots 0 and 1, along with
    // the signature and the raw slots.
    auto closure = Closure::create(signature, [signature, handler = std::move(handler)](void* ret, void** args) {
        handler(*static_cast<NSObject**>(args[0]), *static_cast<Sel*>(args[1]), *signature, ret, args);
    });
    if (!closure)
        return false;
    IMP imp = closure->entry();
    return addMethod(Method(sel, std::string(types), imp, {}, std::move(closure)));
}

bool Class::addMethod(Method method)
{
    std::unique_lock lock(runtimeLock());
    // An existing own method is kept and false is returned; an inherited method with the same
    // selector is simply shadowed.
    if (ownMethod(method.selector()))
        return false;
    Method const* stored = &m_methodStore.emplace_back(std::move(method));
    m_methods.emplace(stored->selector(), stored);
    m_methodOrder.push_back(stored);
    return true;
}

IMP Class::replaceMethod(Sel sel, std::string_view types, IMP imp)
{
    return replaceMethod(Method(sel, std::string(types), imp));
}

IMP Class::replaceMethod(Method method)
{
    std::unique_lock lock(runtimeLock());
    Method const* stored = &m_methodStore.emplace_back(std::move(method));
    auto [it, inserted] = m_methods.try_emplace(stored->selector(), stored);
    if (inserted) {
        m_methodOrder.push_back(stored);
        return nullptr;
    }
    // The previous record stays in m_methodStore; only the index and the order list point to the
    // new one.
    Method const* previous = std::exchange(it->second, stored);
    std::replace(m_methodOrder.begin(), m_methodOrder.end(), previous, stored);
    // The result is null when the selector was new to this class, and otherwise the replaced
    // entry.
    return previous->imp();
}

bool Class::addProperty(Property property)
{
    std::unique_lock lock(runtimeLock());
    for (auto const& existing : m_properties) {
        // Only own properties are checked, so a subclass may redeclare an inherited name.
        if (existing.name == property.name)
            return false;
    }
    m_properties.push_back(std::move(property));
    return true;
}

Property const* Class::property(std::string_view name) const
{
    std::shared_lock lock(runtimeLock());
    for (Class const* cls = this; cls; cls = cls->m_superclass) {
        for (auto const& property : cls->m_properties) {
            if (property.name == name)
                return &property;
        }
    }
    return nullptr;
}

std::vector<Property const*> Class::properties() const
{
    std::shared_lock lock(runtimeLock());
    std::vector<Property const*> list;
    for (auto const& property : m_properties)
        list.push_back(&property);
    return list;
}

void Class::addProtocol(Protocol* protocol)
{
    if (!protocol)
        return;
    std::unique_lock lock(runtimeLock());
    // Adding the same protocol twice is ignored.
    if (std::find(m_protocols.begin(), m_protocols.end(), protocol) == m_protocols.end())
        m_protocols.push_back(protocol);
}

bool Class::conformsToProtocol(Protocol const* protocol) const
{
    if (!protocol)
        return false;
    for (Class const* cls = this; cls; cls = cls->m_superclass) {
        // protocols() takes the lock for each class in turn, so the walk holds it only briefly and
        // never twice.
        for (Protocol* own : cls->protocols()) {
            if (own->conformsTo(protocol))
                return true;
        }
    }
    return false;
}

std::vector<Protocol*> Class::protocols() const
{
    std::shared_lock lock(runtimeLock());
    return m_protocols;
}

}
