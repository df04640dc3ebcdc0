#pragma once

// NSKeyedArchiver: writes a Value as a binary keyed archive, laid out as the platform archiver
// lays it out, so NSKeyedUnarchiver (and files of the older runtime) agree with it. Dictionaries
// are NSMutableDictionary, arrays NSArray, null "$null"; strings, numbers, booleans and data
// stand inline in the object table. A text (a string or a key) holding a NUL character has no
// form here: the property-list library takes texts as C strings and would cut it short, so such
// a value is not written at all. Pure function, safe from any thread.

#include "platform/foundation/value.h"

#include <optional>

namespace foundation {

struct NSKeyedArchiver {
    // None when a text of the value holds a NUL character.
    static std::optional<Value::Bytes> archivedDataWithRootObject(Value const& root);
};

}
