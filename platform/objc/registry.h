#pragma once

// Classes by name. Only registered classes are found; each library registers its classes
// explicitly (one registerXxxClasses() per library), because the static-library linker
// drops objects that would register themselves. Safe from any thread.

#include "platform/objc/class.h"

#include <string>
#include <string_view>
#include <vector>

namespace objc {

// False when another class already has the name; registering a class again is harmless.
bool registerClass(Class*);

template<class T>
Class* registerClass()
{
    Class* cls = T::staticClass();
    registerClass(cls);
    return cls;
}

Class* classNamed(std::string_view name);
std::vector<std::string> registeredClassNames();

// NSObject, NSBlock and Protocol.
void registerObjcClasses();

}
