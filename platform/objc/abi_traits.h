#pragma once

// How a C++ type crosses a method entry point. Every type used as an argument or return
// value of a generated entry point, of send or of a typed block has an AbiTraits
// specialisation with these members:
//
//   using Abi = ...;                                 // trivially copyable C type on the wire
//   static constexpr std::string_view encoding;      // its type encoding, e.g. "i", "@"
//   static Abi pass(T const&, ArgumentKeeper&);       // caller: argument at +0; temporaries
//                                                    //   it creates go into the keeper
//   static T receive(Abi);                           // callee: the +0 argument as a T
//   static Abi give(T);                              // callee: return value, objects at +1
//   static T take(Abi);                              // caller: adopts a +1 object return
//
// Values that cross as themselves derive from PlainAbi<T> and add `encoding`. Other
// libraries specialise AbiTraits for their own types (e.g. a string carried as a string
// object: Abi = NSObject*, encoding "@").

#include "platform/objc/geometry.h"
#include "platform/objc/object.h"

#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace objc {

class Block;

// Keeps temporaries made for the arguments of one call alive until the call returns.
class ArgumentKeeper {
public:
    void hold(Ref<NSObject> object) { m_held.push_back(std::move(object)); }

private:
    std::vector<Ref<NSObject>> m_held;
};

template<class T>
struct AbiTraits;

template<class T>
using AbiOf = typename AbiTraits<std::remove_cvref_t<T>>::Abi;

template<class T>
struct PlainAbi {
    using Abi = T;
    static Abi pass(T const& v, ArgumentKeeper&) { return v; }
    static T receive(Abi v) { return v; }
    static Abi give(T v) { return v; }
    static T take(Abi v) { return v; }
};

#define OBJC_PLAIN_ABI(Type, Encoding)                                   \
    template<>                                                           \
    struct AbiTraits<Type> : PlainAbi<Type> {                            \
        static constexpr std::string_view encoding = Encoding;           \
    }

OBJC_PLAIN_ABI(char, "c");
OBJC_PLAIN_ABI(signed char, "c");
OBJC_PLAIN_ABI(unsigned char, "C");
OBJC_PLAIN_ABI(short, "s");
OBJC_PLAIN_ABI(unsigned short, "S");
OBJC_PLAIN_ABI(int, "i");
OBJC_PLAIN_ABI(unsigned int, "I");
OBJC_PLAIN_ABI(long, "q");
OBJC_PLAIN_ABI(unsigned long, "Q");
OBJC_PLAIN_ABI(long long, "q");
OBJC_PLAIN_ABI(unsigned long long, "Q");
OBJC_PLAIN_ABI(float, "f");
OBJC_PLAIN_ABI(double, "d");
OBJC_PLAIN_ABI(bool, "B");
OBJC_PLAIN_ABI(char const*, "*");
// An opaque pointer, such as a drawing context.
OBJC_PLAIN_ABI(void*, "^v");
OBJC_PLAIN_ABI(Sel, ":");
OBJC_PLAIN_ABI(CGPoint, "{CGPoint=dd}");
OBJC_PLAIN_ABI(CGSize, "{CGSize=dd}");
OBJC_PLAIN_ABI(CGRect, "{CGRect={CGPoint=dd}{CGSize=dd}}");
OBJC_PLAIN_ABI(UIEdgeInsets, "{UIEdgeInsets=dddd}");
OBJC_PLAIN_ABI(NSRange, "{_NSRange=QQ}");
OBJC_PLAIN_ABI(CGAffineTransform, "{CGAffineTransform=dddddd}");

#undef OBJC_PLAIN_ABI

template<>
struct AbiTraits<void> {
    using Abi = void;
    static constexpr std::string_view encoding = "v";
};

// Enumerations travel as their underlying integer.
template<class E>
    requires std::is_enum_v<E>
struct AbiTraits<E> {
    using Underlying = AbiTraits<std::underlying_type_t<E>>;
    using Abi = typename Underlying::Abi;
    static constexpr std::string_view encoding = Underlying::encoding;
    static Abi pass(E v, ArgumentKeeper&) { return static_cast<Abi>(v); }
    static E receive(Abi v) { return static_cast<E>(v); }
    static Abi give(E v) { return static_cast<Abi>(v); }
    static E take(Abi v) { return static_cast<E>(v); }
};

// Objects are "@", classes "#", blocks "@?". U must be complete where a Ref<U> or U* crosses
// an entry point (include class.h for objc::Class, block.h for objc::Block).
template<class U>
inline constexpr std::string_view objectEncoding = "@";
template<>
inline constexpr std::string_view objectEncoding<Class> = "#";
template<>
inline constexpr std::string_view objectEncoding<Block> = "@?";

namespace detail {

// An argument of the wrong class arrives as null rather than as a mistyped pointer.
template<class U>
U* downcast(NSObject* p)
{
    if constexpr (std::is_same_v<std::remove_const_t<U>, NSObject>)
        return p;
    else
        return dynamic_cast<U*>(p);
}

}

template<class U>
    requires std::is_base_of_v<NSObject, U>
struct AbiTraits<Ref<U>> {
    using Abi = NSObject*;
    static constexpr std::string_view encoding = objectEncoding<std::remove_const_t<U>>;
    static Abi pass(Ref<U> const& r, ArgumentKeeper&) { return const_cast<NSObject*>(static_cast<NSObject const*>(r.get())); }
    static Ref<U> receive(Abi p) { return Ref<U>(detail::downcast<U>(p)); }
    static Abi give(Ref<U> r) { return const_cast<NSObject*>(static_cast<NSObject const*>(r.leakRef())); }
    static Ref<U> take(Abi p)
    {
        auto owned = adopt(p);
        return Ref<U>(detail::downcast<U>(owned.get()));
    }
};

// Raw pointers may be passed and returned by methods; a caller receives returns as Ref<U>
// only (a raw pointer would lose the +1 reference), so there is no take().
template<class U>
    requires std::is_base_of_v<NSObject, U>
struct AbiTraits<U*> {
    using Abi = NSObject*;
    static constexpr std::string_view encoding = objectEncoding<std::remove_const_t<U>>;
    static Abi pass(U* p, ArgumentKeeper&) { return const_cast<NSObject*>(static_cast<NSObject const*>(p)); }
    static U* receive(Abi p) { return detail::downcast<U>(p); }
    static Abi give(U* p)
    {
        if (p)
            p->retain();
        return const_cast<NSObject*>(static_cast<NSObject const*>(p));
    }
};

}
