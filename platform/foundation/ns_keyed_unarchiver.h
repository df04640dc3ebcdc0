#pragma once

// NSKeyedUnarchiver: reads a keyed archive back into a Value. A keyed archive is a property list (binary or XML)
//   {"$archiver": "NSKeyedArchiver", "$version": 100000, "$top": {"root": UID},
//    "$objects": ["$null", ...]}
// whose objects refer to each other by UID, an index into "$objects".
//
// Known objects: strings, numbers, booleans and data stand for themselves (a reference to
// object 0, "$null", is null; the same text elsewhere is a string);
// objects of the classes NSDictionary, NSArray, NSString and NSData and their subclasses (told
// by "$classes" of the object's class record) become dictionaries, arrays, strings and bytes.
// A text that is not well-formed UTF-8 reads with U+FFFD for each ill-formed sequence.
// Any other class fails. Dictionary entries whose key is not a string are left out, as Value
// dictionaries have text keys.
//
// Every reference is checked against the object table, a reference back into an object still
// being read fails, and nesting is bounded, so a hostile file can neither read out of bounds nor
// loop nor exhaust the stack. Pure function, safe from any thread.

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"

#include <cstdint>
#include <span>

namespace foundation {

inline constexpr char KeyedArchiveErrorDomain[] = "KeyedArchiveErrorDomain";
enum KeyedArchiveErrorCode : std::int64_t {
    // Not a property list, or not a keyed archive.
    KeyedArchiveNotAnArchive = 1,
    // A reference, class record or object that does not fit.
    KeyedArchiveCorrupt = 2,
    KeyedArchiveUnknownClass = 3,
};

// Nesting deeper than this fails.
inline constexpr std::size_t kKeyedArchiveMaxDepth = 256;

struct NSKeyedUnarchiver {
    static ErrorOr<Value> unarchiveObjectWithData(std::span<std::uint8_t const> bytes);
};

}
