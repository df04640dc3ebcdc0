#pragma once

// Test face of the rooms SDK stand-in: the calls made to its objects while a test has turned the
// record on, in order, with their arguments as plain values ("enterRoom:appScene:",
// [{"userId": ...}, 1]). It is off in a fresh process (and after the stand-in's reset,
// RoomCloud::resetRoomCloud), so a shipped host keeps nothing of its calls. The user's signature and private map key are never kept: the record of
// an entry says only whether each was given. It never reaches the system log.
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
    static void setRecording(bool on);
    // Nothing while the record is off.
    static void record(std::string selector, foundation::Value::Array arguments = {});
    static std::vector<RoomCall> calls();
    // The calls of one selector, in order.
    static std::vector<RoomCall> callsTo(std::string const& selector);
    // Empty; recording or not as before.
    static void reset();
};

}
