/*
 * Keeps one process-wide list of recorded calls behind one mutex. record appends only while
 * recording is on, and recording starts off. calls and callsTo return copies, so callers read them
 * without holding the lock.
 */
#include "platform/roomsdk/room_call_log.h"

#include <mutex>

namespace roomsdk {

namespace {

std::mutex g_logMutex;
bool g_recording { false };

std::vector<RoomCall>& log()
{
    static std::vector<RoomCall> calls;
    return calls;
}

}

void RoomCallLog::setRecording(bool on)
{
    std::lock_guard guard(g_logMutex);
    g_recording = on;
}

void RoomCallLog::record(std::string selector, foundation::Value::Array arguments)
{
    std::lock_guard guard(g_logMutex);
    if (!g_recording)
        return;
    log().push_back({ std::move(selector), std::move(arguments) });
}

std::vector<RoomCall> RoomCallLog::calls()
{
    std::lock_guard guard(g_logMutex);
    // A copy is returned, so later records do not change what the caller holds.
    return log();
}

std::vector<RoomCall> RoomCallLog::callsTo(std::string const& selector)
{
    std::lock_guard guard(g_logMutex);
    std::vector<RoomCall> found;
    for (auto const& call : log()) {
        // The selector must match exactly, including any colons.
        if (call.selector == selector)
            found.push_back(call);
    }
    return found;
}

void RoomCallLog::reset()
{
    std::lock_guard guard(g_logMutex);
    // Its memory too: a record of large messages is given back, not kept for the next.
    std::vector<RoomCall>().swap(log());
}

}
