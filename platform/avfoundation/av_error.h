#pragma once

// The error domain of AVFoundation's media failures and the codes the player and export stand-ins give.

#include <cstdint>

namespace avfoundation {

inline constexpr char AVFoundationErrorDomain[] = "AVFoundationErrorDomain";
// Failures of neither the network nor the media: the system's status codes.
inline constexpr char NSOSStatusErrorDomain[] = "NSOSStatusErrorDomain";

enum AVError : std::int64_t {
    AVErrorUnknown = -11800,
    AVErrorExportFailed = -11820,
    AVErrorDecodeFailed = -11821,
    AVErrorFileAlreadyExists = -11823,
    AVErrorFileFormatNotRecognized = -11828,
    AVErrorFailedToParse = -11829,
    AVErrorDecoderNotFound = -11833,
    AVErrorOperationNotSupportedForAsset = -11838,
};

}
