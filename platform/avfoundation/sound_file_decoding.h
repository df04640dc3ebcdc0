#pragma once

// A sound file read whole with FFmpeg: its first audio track as interleaved signed 16-bit frames,
// resampled to the rate and channel count asked for. The microphone's file source and the
// system sounds decode through it.

#include "platform/foundation/error.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace avfoundation {

foundation::ErrorOr<std::vector<std::int16_t>> decodeSoundFile(std::filesystem::path const& path, int sampleRate, int channels);

}
