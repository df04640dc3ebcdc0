#pragma once

// NSKeyedArchiver: writes a Value as a binary keyed archive, laid out as the platform archiver
// lays it out, so NSKeyedUnarchiver (and files of the older runtime) agree with it. Dictionaries
// are NSMutableDictionary, arrays NSArray, null "$null"; strings, numbers, booleans and data
// stand inline in the object table. Pure function, safe from any thread.

#include "platform/foundation/value.h"

namespace foundation {

struct NSKeyedArchiver {
    static Value::Bytes archivedDataWithRootObject(Value const& root);
};

}
