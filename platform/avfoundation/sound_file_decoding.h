#pragma once

// A sound file read whole with FFmpeg: its first audio track as interleaved signed 16-bit frames,
// resampled to the rate and channel count asked for. The microphone's file source and the
// system sounds decode through it.

#include "platform/foundation/error.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace avfoundation {

// With `maxSeconds` above 0, a sound that lasts longer is refused (AVErrorDecodeFailed) as soon as
// its stream says so or its decoding reaches that length, without decoding the rest.
foundation::ErrorOr<std::vector<std::int16_t>> decodeSoundFile(std::filesystem::path const& path, int sampleRate, int channels,
    double maxSeconds = 0);

}
