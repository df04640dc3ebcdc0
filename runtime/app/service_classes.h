#pragma once

// Services a plugin makes by the class names its app's feature list gives (share providers,
// speech engines, login and payment channels): each frame fixes a base class that every
// service derives from and the initialiser it is made with.
//
//   auto engine = runtime::makeServiceOf<TGSpeechImp>(className);
//
// A name no class has, a class that does not derive from the base (a foreign class), one that
// cannot be made, and an initialiser that answers nil or something foreign all give null, with
// nothing said: a feature list may name providers this build does not carry.
//
// Threading: main thread (initialisers of services may touch views).

#include "platform/objc/class.h"
#include "platform/objc/object.h"
#include "platform/objc/ref.h"

#include <string_view>

namespace runtime {

// An instance of the class named `className` made by alloc and `initSelector` (no arguments),
// when that class is `base` or derives from it; null otherwise.
Ref<NSObject> makeServiceObject(std::string_view className, objc::Class const* base, std::string_view initSelector);

template<class Base>
Ref<Base> makeServiceOf(std::string_view className, std::string_view initSelector = "init")
{
    return objc::ref_cast<Base>(makeServiceObject(className, Base::staticClass(), initSelector));
}

}
