#pragma once

// The error domain of AVFoundation's media failures and the codes the player stand-in gives.

#include <cstdint>

namespace avfoundation {

inline constexpr char AVFoundationErrorDomain[] = "AVFoundationErrorDomain";
// Failures of neither the network nor the media: the system's status codes.
inline constexpr char NSOSStatusErrorDomain[] = "NSOSStatusErrorDomain";

enum AVError : std::int64_t {
    AVErrorUnknown = -11800,
    AVErrorDecodeFailed = -11821,
    AVErrorFileFormatNotRecognized = -11828,
    AVErrorFailedToParse = -11829,
    AVErrorDecoderNotFound = -11833,
};

}
