#pragma once

// Class records. Every class has a metaclass whose instance methods are the class methods;
// a class object's isa() is its metaclass, every metaclass's isa() is the root metaclass,
// and the root metaclass's superclass is the root class. Class records are created once and
// never freed.
//
// Threading: all lookups and additions are safe from any thread at any time; method,
// property and protocol tables sit behind one reader/writer lock that is never held while a
// method runs. Records that lookups answer (Method, Property) stay valid forever.

#include "platform/objc/method.h"
#include "platform/objc/object.h"

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace objc {

class Protocol;

struct Property {
    std::string name;
    std::string type;
    Sel getter;
    Sel setter; // null for a read-only property
    bool readOnly() const { return setter.isNull(); }
};

class Class final : public NSObject {
public:
    // Makes a default-constructed instance with its one reference; null for classes that
    // cannot be instantiated.
    using Allocator = NSObject* (*)();

    // Creates a class and its metaclass. A null superclass makes a root class.
    static Class* create(std::string name, Class* superclass, Allocator);

    objc::Class* isa() const override { return m_isa; }

    std::string const& name() const { return m_name; }
    Class* superclass() const { return m_superclass; }
    // For a class its metaclass; for a metaclass the root metaclass.
    Class* metaclass() const { return m_isa; }
    bool isMetaclass() const { return m_isMeta; }
    // For a metaclass, the class whose class methods it holds; for a class, itself.
    Class* instanceClass() const;

    // An instance that has not been sent "init"; null when the class has no allocator.
    Ref<NSObject> alloc() const;
    bool canAllocate() const { return m_allocator != nullptr; }
    // alloc followed by "init" (which may answer another object or nil).
    Ref<NSObject> newInstance() const;

    // Lookups walk the superclasses and see methods added at run time.
    Method const* instanceMethod(Sel) const;
    Method const* classMethod(Sel sel) const { return m_isa->instanceMethod(sel); }
    bool instancesRespondToSelector(Sel sel) const { return instanceMethod(sel) != nullptr; }
    // This class's own methods in the order they were added.
    std::vector<Method const*> instanceMethods() const;
    std::vector<Method const*> classMethods() const { return m_isa->instanceMethods(); }

    bool isSubclassOfClass(Class const*) const;

    // False when this class itself already has the selector (a superclass's is overridden).
    bool addMethod(Sel, std::string_view types, IMP);
    bool addMethod(Sel, std::string_view types, ClosureHandler);
    bool addMethod(Method);
    // Adds or replaces this class's own method (a category overriding it); answers the
    // previous IMP, null when there was none.
    IMP replaceMethod(Sel, std::string_view types, IMP);
    IMP replaceMethod(Method);
    bool addClassMethod(Sel sel, std::string_view types, IMP imp) { return m_isa->addMethod(sel, types, imp); }

    bool addProperty(Property);
    // Walks the superclasses.
    Property const* property(std::string_view name) const;
    std::vector<Property const*> properties() const;

    void addProtocol(Protocol*);
    // Walks the superclasses and the protocols that protocols adopt.
    bool conformsToProtocol(Protocol const*) const;
    std::vector<Protocol*> protocols() const;

private:
    Class(std::string name, Class* superclass, Class* isa, bool isMeta, Allocator);

    Method const* ownMethod(Sel) const;

    std::string m_name;
    Class* m_superclass;
    Class* m_isa;
    Class* m_instanceClass { nullptr };
    bool m_isMeta;
    Allocator m_allocator;

    std::deque<Method> m_methodStore;
    std::unordered_map<Sel, Method const*> m_methods;
    std::vector<Method const*> m_methodOrder;
    std::deque<Property> m_properties;
    std::vector<Protocol*> m_protocols;
};

}
