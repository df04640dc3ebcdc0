#pragma once

// Type encodings of C++ call shapes, built from AbiTraits.

#include "platform/objc/abi_traits.h"

#include <string>
#include <type_traits>

namespace objc {

template<class T>
constexpr std::string_view encodingOf() { return AbiTraits<std::remove_cvref_t<T>>::encoding; }

// "R@:A..." for a method, "R@?A..." for a block.
template<class R, class... A>
std::string methodTypes()
{
    std::string types(encodingOf<R>());
    types += "@:";
    ((types += encodingOf<A>()), ...);
    return types;
}

template<class R, class... A>
std::string blockTypes()
{
    std::string types(encodingOf<R>());
    types += "@?";
    ((types += encodingOf<A>()), ...);
    return types;
}

}
