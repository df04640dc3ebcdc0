/*
 * Parses the script's recording options into a RecorderOptions, keeping each default when a key is
 * missing or has the wrong type. The format then determines the target's extension, any
 * intermediate recording file, the rate and channels actually recorded, and the AVAudioRecorder
 * settings dictionary.
 */
#include "media/capture/record/recorder_options.h"

#include "platform/avfoundation/av_audio_settings.h"
#include "platform/foundation/ascii_text.h"
#include "platform/voiceconverter/voice_converter.h"

#include <cstdlib>

RecorderOptions RecorderOptions::read(foundation::Value const& options)
{
    RecorderOptions read;
    if (!options.isDictionary())
        return read;
    if (auto const& filename = options["filename"]; filename.isString())
        read.filename = filename.asString();
    // A string goes through strtod, so "44100" gives 44100 and text with no leading number gives
    // 0; a number is taken as is, and any other type keeps 8000.
    if (auto const& rate = options["samplerate"]; rate.isString())
        read.sampleRate = std::strtod(rate.asString().c_str(), nullptr);
    else if (rate.isNumber())
        read.sampleRate = rate.asDouble();
    if (auto const& format = options["format"]; format.isString()) {
        // The name is lowercased first, so "MP3" picks MP3; an unknown name such as "ogg" falls to
        // WAV.
        auto const name = foundation::asciiLowercased(format.asString());
        read.format = name == "mp3" ? Format::Mp3 : name == "aac" ? Format::Aac : name == "amr" ? Format::Amr : Format::Wav;
    }
    if (auto const& channels = options["channels"]; channels.isString())
        read.channels = channels.asString() == "stereo" ? 2 : 1;
    return read;
}

std::string RecorderOptions::extension() const
{
    switch (format) {
    case Format::Mp3:
        return "mp3";
    case Format::Aac:
        return "aac";
    case Format::Amr:
        return "amr";
    case Format::Wav:
        break;
    }
    return "wav";
}

std::string RecorderOptions::intermediateExtension() const
{
    // Empty for WAV and AAC, whose recorder writes the target itself.
    return format == Format::Mp3 ? "caf" : format == Format::Amr ? "wav" : "";
}

double RecorderOptions::recordedSampleRate() const { return format == Format::Amr ? VoiceConverter::kSampleRate : sampleRate; }

int RecorderOptions::recordedChannels() const { return format == Format::Amr ? 1 : channels; }

foundation::Value RecorderOptions::settings() const
{
    using namespace avfoundation;
    foundation::Value::Dictionary settings {
        { AVSampleRateKey, recordedSampleRate() },
        { AVNumberOfChannelsKey, static_cast<std::int64_t>(recordedChannels()) },
    };
    // Both intermediates are 16-bit little-endian integer PCM, the layout the MP3 loop reads at 2
    // bytes per sample; WAV sets no format key at all.
    if (format == Format::Mp3 || format == Format::Amr) {
        settings.set(AVFormatIDKey, kAudioFormatLinearPCM);
        settings.set(AVLinearPCMIsBigEndianKey, false);
        settings.set(AVLinearPCMIsFloatKey, false);
        settings.set(AVLinearPCMBitDepthKey, std::int64_t { 16 });
    } else if (format == Format::Aac) {
        settings.set(AVFormatIDKey, kAudioFormatMPEG4AAC);
        settings.set(AVEncoderAudioQualityKey, static_cast<std::int64_t>(AVAudioQualityHigh));
    }
    return foundation::Value(std::move(settings));
}
