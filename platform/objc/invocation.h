#pragma once

// A method call built at run time from a signature: target, selector and arguments set as
// raw bytes, then invoke() through libffi. Arguments are indexed as in the signature (0 is
// the target, 1 the selector, the method's own from 2); unset arguments are zero.
// Not thread-safe: one thread builds and invokes an invocation at a time.

#include "platform/objc/method_signature.h"
#include "platform/objc/object.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace objc {

class Invocation {
public:
    explicit Invocation(std::shared_ptr<MethodSignature const>);
    // For the target's method of that selector; null when the target does not respond or the
    // method's types do not parse.
    static std::unique_ptr<Invocation> forMethod(NSObject* target, Sel);
    ~Invocation();
    Invocation(Invocation const&) = delete;
    Invocation& operator=(Invocation const&) = delete;

    MethodSignature const& methodSignature() const { return *m_signature; }

    void setTarget(NSObject*);
    NSObject* target() const;
    void setSelector(Sel);
    Sel selector() const;

    // Copies exactly the argument type's size; false for an index outside 2..n-1.
    bool setArgument(void const* bytes, std::size_t index);
    bool getArgument(void* bytes, std::size_t index) const;

    // A typed convenience; false also when T's size is not the argument's.
    template<class T>
        requires std::is_trivially_copyable_v<T>
    bool setArgumentValue(T const& value, std::size_t index)
    {
        return index < m_signature->numberOfArguments() && m_signature->argument(index).size == sizeof(T)
            && setArgument(&value, index);
    }

    // Retains the target and object arguments (and copies C strings) until this invocation
    // dies or is cleared, including ones set later.
    void retainArguments();
    bool argumentsRetained() const { return m_retained; }

    // Back to what a new invocation of the signature is: target, arguments and return value
    // zero, nothing retained, the returned object let go. One invocation can so serve call
    // after call of a method.
    void clear();

    // Looks the method up on the target and calls it; a null target returns zero. Raises
    // NSInvalidArgumentException when the target does not respond or its method's types do
    // not match the signature, and rethrows what the method raised.
    void invoke();
    void invokeWithTarget(NSObject*);

    // Copies the return type's size.
    void getReturnValue(void* bytes) const;
    template<class T>
        requires std::is_trivially_copyable_v<T>
    T returnValueAs() const
    {
        T value {};
        if (m_signature->returnType().size == sizeof(T))
            getReturnValue(&value);
        return value;
    }
    // The object the last invoke returned (the invocation owns the +1 reference).
    Ref<NSObject> returnObject() const { return m_returnedObject; }

private:
    void* slot(std::size_t index) const { return m_arguments[index]; }
    void hold(std::size_t index);

    std::shared_ptr<MethodSignature const> m_signature;
    std::unique_ptr<std::byte[]> m_storage;
    std::size_t m_storageSize { 0 };
    std::vector<void*> m_arguments;
    std::vector<void*> m_callArguments;
    void* m_returnValue { nullptr };
    Ref<NSObject> m_returnedObject;
    bool m_retained { false };
    std::vector<Ref<NSObject>> m_heldObjects;
    std::vector<std::optional<std::string>> m_heldStrings;
};

}
