#pragma once

// Values between a page's heap and native code for the calls that answer at once, without JSON
// text on the way: each gives exactly what the value's JSON text would give on the other side
// (JSON.stringify then parseJson for what a page passes, writeJson then JSON.parse for what it
// gets back), page code run while reading included, and takes the text path itself for what it
// does not read directly. Every string goes through the converter of script_text.h.
//
// Page code may throw while a value is read (a getter, a toJSON, a cycle), and script errors
// unwind with longjmp: both functions work inside protected calls, and on a script error leave
// the error on top of the stack for the caller to throw once its own C++ objects are gone.
//
// Threading: the heap's thread only.

#include "platform/foundation/value.h"

#include <optional>

struct duk_hthread;

namespace runtime {

// The arguments at `index` as JSON.stringify and parseJson give them: null when they are no
// array or when parseJson would refuse their text (too deep). Nullopt when reading them threw;
// the error is then on top of the stack.
std::optional<foundation::Value> readScriptArguments(duk_hthread*, int index);

// Pushes what JSON.parse makes of the value's writeJson text; false when that threw, with the
// error on top of the stack instead.
bool pushScriptValue(duk_hthread*, foundation::Value const&);

}
