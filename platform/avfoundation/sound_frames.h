#pragma once

// Interleaved frames in the output device's format, as the loader decodes them and items hold
// them. Growing one leaves the new samples uninitialised: the resampler writes every sample it
// is given room for, and zeroing each decoded second first would cost as much as copying it.

#include "platform/foundation/uninitialised_allocator.h"

#include <cstdint>
#include <vector>

namespace avfoundation {

using SoundFrames = std::vector<std::int16_t, foundation::UninitialisedAllocator<std::int16_t>>;

}
