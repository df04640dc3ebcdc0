#pragma once

// How long a piece of music plays, as FFmpeg reads its local file (through the file protocol
// only) or its address (through the network protocols only, so an address never reads a local
// file). A probe gives up, answering nothing, when the source cannot be read or has no length,
// once `cancelled` turns true, or when the source has not given its length within the probe's
// time-out: FFmpeg asks its interrupt callback while it waits, so a server that accepts and
// never answers holds a probe no longer than that. The time-out is real time, as the network's.
//
// Test face: setMusicProbeTimeout() shortens (or lengthens) the time-out until
// resetMusicProbeTimeout().
// Threading: any thread. A probe blocks its thread for up to the time-out: never on the SDK's.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

namespace roomsdk {

inline constexpr double kMusicProbeTimeoutSeconds = 10;

std::optional<std::int64_t> probeMusicMs(std::string const& path, std::atomic<bool> const& cancelled);

void setMusicProbeTimeout(double seconds);
void resetMusicProbeTimeout();

}
