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

// A name no registered class has is asked of the class providers, in the order they were
// added, until one of them registers it (a library loaded on first need); null after that.
Class* classNamed(std::string_view name);
std::vector<std::string> registeredClassNames();

// Answers true when it registered the class of that name. Called without the runtime's lock
// held, possibly from several threads at once; never removed.
using ClassProvider = bool (*)(std::string_view name);
void addClassProvider(ClassProvider);
// NSObject, NSBlock and Protocol.
void registerObjcClasses();

}
