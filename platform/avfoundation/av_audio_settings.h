#pragma once

// The keys and values of a recorder's settings dictionary, and the file layout recorders write.

#include <cstdint>

namespace avfoundation {

inline constexpr char AVFormatIDKey[] = "AVFormatIDKey";
inline constexpr char AVSampleRateKey[] = "AVSampleRateKey";
inline constexpr char AVNumberOfChannelsKey[] = "AVNumberOfChannelsKey";
inline constexpr char AVLinearPCMBitDepthKey[] = "AVLinearPCMBitDepthKey";
inline constexpr char AVLinearPCMIsBigEndianKey[] = "AVLinearPCMIsBigEndianKey";
inline constexpr char AVLinearPCMIsFloatKey[] = "AVLinearPCMIsFloatKey";
inline constexpr char AVEncoderAudioQualityKey[] = "AVEncoderAudioQualityKey";

// Four-character codes.
inline constexpr std::int64_t kAudioFormatLinearPCM = 0x6c70636d;  // 'lpcm'
inline constexpr std::int64_t kAudioFormatMPEG4AAC = 0x61616320;   // 'aac '

enum AVAudioQuality : std::int64_t {
    AVAudioQualityMin = 0,
    AVAudioQualityLow = 0x20,
    AVAudioQualityMedium = 0x40,
    AVAudioQualityHigh = 0x60,
    AVAudioQualityMax = 0x7F,
};

// Settings the recorder cannot record: kAudioFormatUnsupportedDataFormatError ('fmt?').
inline constexpr std::int64_t kAudioFormatUnsupportedDataFormatError = 0x666d743f;
// A file that cannot be made: kAudioFileUnspecifiedError ('wht?').
inline constexpr std::int64_t kAudioFileUnspecifiedError = 0x7768743f;

// A linear-PCM CAF recording keeps its samples from this byte on, so that readers of a file
// still growing can skip its header without parsing it.
inline constexpr std::int64_t kCafPayloadOffset = 4096;

}
