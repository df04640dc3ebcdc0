#pragma once

// Test face of the rooms SDK stand-in: every call made to its objects, in order, with its
// arguments as plain values ("enterRoom:appScene:", [{"userId": ...}, 1]). Kept for tests only:
// it never reaches the system log, since room parameters carry the user's signature.
//
// Threading: any thread.

#include "platform/foundation/value.h"

#include <string>
#include <vector>

namespace roomsdk {

struct RoomCall {
    std::string selector;
    foundation::Value::Array arguments;
};

class RoomCallLog {
public:
    static void record(std::string selector, foundation::Value::Array arguments = {});
    static std::vector<RoomCall> calls();
    // The calls of one selector, in order.
    static std::vector<RoomCall> callsTo(std::string const& selector);
    static void reset();
};

}
