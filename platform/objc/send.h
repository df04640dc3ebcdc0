#pragma once

// Dynamic send: calls the method that the receiver's class (or, for a class object, its
// metaclass) has for a selector, with the C++ argument types of the call.
//
//   int n = objc::send<int>(view, "tag");
//   objc::send(view, "setFrame:", CGRect { { 0, 0 }, { 10, 10 } });
//   Ref<NSObject> s = objc::sendClass<Ref<NSObject>>("UIScreen", "mainScreen");
//
// A null receiver answers R{}. A receiver that does not respond raises
// NSInvalidArgumentException "unrecognized selector"; so does a method whose encoding does
// not fit the call's types (codes are compared without qualifiers, offsets or class names),
// rather than being called with the wrong ABI. Arguments must have exactly the method's types
// (pass 5L to a 'q' parameter). An object return is adopted (+1). An exception the method
// raised is rethrown here. Safe from any thread; no lock is held while the method runs.

#include "platform/objc/abi_traits.h"
#include "platform/objc/encoding.h"
#include "platform/objc/exception.h"
#include "platform/objc/method.h"
#include "platform/objc/type_list.h"

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace objc {

class Class;

namespace detail {

// The receiver's method for the selector, checked against the call's canonical types;
// raises NSInvalidArgumentException otherwise.
Method const* methodForCall(NSObject* receiver, Sel, std::string const& abiTypes);
Class* classForSend(std::string_view name);
NSObject* asReceiver(Class*);

template<class R, class... A>
std::string const& sendTypes()
{
    static std::string const types = abiTypes(methodTypes<R, A...>());
    return types;
}

}

// Calls a method the caller found for the receiver and checked against the call's types
// (objc::send does both), with the selector it was found under.
template<class R = void, class... A>
R sendMethod(Method const* method, NSObject* receiver, Sel sel, A&&... args)
{
    ArgumentKeeper keeper;
    auto call = [&]() -> AbiOf<R> {
        if (auto direct = method->direct(); direct.entry) {
            using Entry = AbiOf<R> (*)(void const*, NSObject*, Sel, AbiOf<std::decay_t<A>>...);
            return reinterpret_cast<Entry>(direct.entry)(direct.context, receiver, sel,
                AbiTraits<std::decay_t<A>>::pass(args, keeper)...);
        }
        using Entry = AbiOf<R> (*)(NSObject*, Sel, AbiOf<std::decay_t<A>>...);
        return reinterpret_cast<Entry>(method->imp())(receiver, sel, AbiTraits<std::decay_t<A>>::pass(args, keeper)...);
    };
    if constexpr (std::is_void_v<R>) {
        call();
        rethrowParkedException();
    } else {
        R result = AbiTraits<std::remove_cvref_t<R>>::take(call());
        rethrowParkedException();
        return result;
    }
}

template<class R = void, class... A>
R send(NSObject* receiver, Sel sel, A&&... args)
{
    if (!receiver) {
        if constexpr (std::is_void_v<R>)
            return;
        else
            return R {};
    }
    Method const* method = detail::methodForCall(receiver, sel, detail::sendTypes<R, std::decay_t<A>...>());
    return sendMethod<R>(method, receiver, sel, std::forward<A>(args)...);
}

template<class R = void, class U, class... A>
    requires std::is_base_of_v<NSObject, U>
R send(Ref<U> const& receiver, Sel sel, A&&... args)
{
    return send<R>(const_cast<NSObject*>(static_cast<NSObject const*>(receiver.get())), sel, std::forward<A>(args)...);
}

// A class-method send to a registered class; an unknown class answers R{} like nil.
template<class R = void, class... A>
R sendClass(std::string_view className, Sel sel, A&&... args)
{
    return send<R>(detail::asReceiver(detail::classForSend(className)), sel, std::forward<A>(args)...);
}

}
