#pragma once

// The decoders of a media source's tracks, one per track the player uses. Internal to the
// player stand-in's loader; include after the FFmpeg headers (platform/ffmpeg).

#include "platform/avfoundation/sound_frames.h"
#include "platform/ffmpeg/ffmpeg_handles.h"
#include "platform/foundation/error.h"

#include <cstdint>
#include <vector>

namespace avfoundation {

class TrackDecoder {
public:
    virtual ~TrackDecoder() = default;
    virtual AVMediaType mediaType() const = 0;
    // A packet of the track, or null to drain what the decoder holds at the end.
    virtual foundation::ErrorOr<void> decode(AVPacket const* packet) = 0;
};

// Sound as interleaved signed 16-bit frames at the output device's rate and channel count.
class AudioTrackDecoder final : public TrackDecoder {
public:
    static foundation::ErrorOr<std::unique_ptr<AudioTrackDecoder>> open(AVStream const& stream);

    AVMediaType mediaType() const override { return AVMEDIA_TYPE_AUDIO; }
    // Packets the codec cannot read are skipped, as players do; only a failing decoder fails.
    foundation::ErrorOr<void> decode(AVPacket const* packet) override;

    // What was decoded since the last take.
    SoundFrames take();
    std::size_t pendingFrames() const;
    bool hasDecoded() const { return m_decodedAny; }

private:
    AudioTrackDecoder(ffmpeg::Codec codec, ffmpeg::Resampler resampler);
    foundation::ErrorOr<void> convert(AVFrame const* frame);

    ffmpeg::Codec m_codec;
    ffmpeg::Resampler m_resampler;
    ffmpeg::Frame m_frame;
    SoundFrames m_pending;
    bool m_decodedAny { false };
};

}
