/*
 * Converts a recording to MP3 while it is still being written. run() marks the conversion started
 * and calls convert(), which opens the CAF read-only and the target for writing, and sets LAME to
 * the job's rate and channel count. convert() then loops, reading whole chunks of 16-bit samples
 * from kCafPayloadOffset on with pread and encoding each chunk as soon as the file holds one,
 * sleeping on m_wake between passes. After the end it encodes the partial tail, flushes LAME,
 * writes the tag and closes the file; run() then deletes the CAF, and also the target on failure.
 */
#include "media/capture/record/live_mp3_conversion.h"

#include "platform/avfoundation/av_audio_settings.h"
#include "platform/foundation/late_bound_library.h"

#include <lame/lame.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <system_error>
#include <vector>

// Bound at the first recording to MP3, so a run that makes none never maps the encoder.
#define VX_LAME_FUNCTIONS(X) \
    X(lame_close) \
    X(lame_encode_buffer) \
    X(lame_encode_buffer_interleaved) \
    X(lame_encode_flush) \
    X(lame_init) \
    X(lame_init_params) \
    X(lame_mp3_tags_fid) \
    X(lame_set_VBR) \
    X(lame_set_in_samplerate) \
    X(lame_set_num_channels)

namespace lamelib {
// Each name in the list becomes a lamelib:: function of the same name, which every LAME call below
// goes through.
VX_LATE_BOUND_DECLARE(VX_LAME_FUNCTIONS)
VX_LATE_BOUND_DEFINE(VX_LAME_FUNCTIONS, "LAME", "libmp3lame.so.0")
}

namespace {

struct LameCloser {
    void operator()(lame_global_flags* flags) const { lamelib::lame_close(flags); }
};
struct StreamCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Owns one POSIX descriptor; a negative value from a failed open is kept but never closed, and
// copying is deleted so the descriptor is closed exactly once.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) { }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(Descriptor const&) = delete;
    Descriptor& operator=(Descriptor const&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Reads errno, so it must be called straight after the failing call; e.g. a missing CAF gives
// "cannot read the recording <path>: No such file or directory".
std::string systemError(std::string what) { return what + ": " + std::strerror(errno); }

}

// Once run() has started, it does the cleanup; otherwise nothing else would delete the CAF. A
// missing file only sets the ignored error code.
LiveMp3Conversion::~LiveMp3Conversion()
{
    if (m_started.load())
        return;
    std::error_code ignored;
    std::filesystem::remove(m_job.recording, ignored);
}

void LiveMp3Conversion::recordingEnded()
{
    // exchange lets only the first call signal, so repeated end notices add no extra wakes.
    if (!m_ended.exchange(true))
        m_wake.signal();
}

void LiveMp3Conversion::soundCaptured()
{
    m_toldOfCaptures = true;
    m_wake.signal();
}

LiveMp3Conversion::Outcome LiveMp3Conversion::run()
{
    // Set before converting, so the destructor leaves the files to run().
    m_started = true;
    auto outcome = convert();
    std::error_code ignored;
    std::filesystem::remove(m_job.recording, ignored);
    if (outcome.failure)
        std::filesystem::remove(m_job.target, ignored);
    m_finished = true;
    return outcome;
}

LiveMp3Conversion::Outcome LiveMp3Conversion::convert()
{
    Descriptor recording(::open(m_job.recording.c_str(), O_RDONLY | O_CLOEXEC));
    if (recording.get() < 0)
        return { systemError("cannot read the recording " + m_job.recording.string()) };
    std::unique_ptr<std::FILE, StreamCloser> target(std::fopen(m_job.target.c_str(), "wb+"));
    if (!target)
        return { systemError("cannot write " + m_job.target.string()) };

    std::unique_ptr<lame_global_flags, LameCloser> lame(lamelib::lame_init());
    if (!lame)
        return { "the MP3 encoder cannot start" };
    // A setter that refuses its value keeps the old one, so each is checked.
    if (lamelib::lame_set_in_samplerate(lame.get(), m_job.sampleRate) < 0
        || lamelib::lame_set_num_channels(lame.get(), m_job.channels) < 0 || lamelib::lame_set_VBR(lame.get(), vbr_default) < 0
        || lamelib::lame_init_params(lame.get()) < 0)
        return { "the MP3 encoder does not take " + std::to_string(m_job.sampleRate) + " Hz with " + std::to_string(m_job.channels) + " channels" };

    // Samples are 16-bit, so a frame is 2 bytes per channel: a stereo frame is 4 bytes and a full
    // stereo chunk of 8192 frames is 32768 bytes.
    std::size_t const frameBytes = 2 * static_cast<std::size_t>(m_job.channels);
    std::vector<std::int16_t> pcm(kChunkFrames * static_cast<std::size_t>(m_job.channels));
    // mp3BufferBytes(8192) = 8192 + 2048 + 7200 = 17440 bytes.
    std::vector<unsigned char> mp3(mp3BufferBytes(kChunkFrames));
    // A count of zero is not an error, since LAME may hold samples back for later frames.
    auto write = [&](int bytes) -> std::optional<std::string> {
        if (bytes < 0)
            return "the MP3 encoder failed (" + std::to_string(bytes) + ")";
        if (bytes > 0 && std::fwrite(mp3.data(), 1, static_cast<std::size_t>(bytes), target.get()) != static_cast<std::size_t>(bytes))
            return systemError("cannot write " + m_job.target.string());
        return std::nullopt;
    };
    // Mono passes the one sample buffer as both channel arguments; stereo uses the interleaved
    // entry point.
    auto encode = [&](std::size_t frames) {
        int const count = static_cast<int>(frames);
        int const size = static_cast<int>(mp3.size());
        return m_job.channels == 1 ? lamelib::lame_encode_buffer(lame.get(), pcm.data(), pcm.data(), count, mp3.data(), size)
                                   : lamelib::lame_encode_buffer_interleaved(lame.get(), pcm.data(), count, mp3.data(), size);
    };

    off_t position = avfoundation::kCafPayloadOffset;
    while (true) {
        // Read after the end flag, so that a drain sees every byte written before the stop.
        bool const ended = m_ended.load();
        struct stat status {};
        if (::fstat(recording.get(), &status) != 0)
            return { systemError("cannot read the recording") };
        std::size_t const unread = status.st_size > position ? static_cast<std::size_t>(status.st_size - position) : 0;
        // Only whole frames are taken, so a frame the recorder has half written waits for the next
        // pass; e.g. 10003 unread mono bytes give 5001 frames.
        std::size_t const frames = std::min(unread / frameBytes, kChunkFrames);
        // While recording, only full chunks are encoded; a shorter tail goes to LAME only after
        // the end flag.
        if (frames == kChunkFrames || (ended && frames > 0)) {
            std::size_t const bytes = frames * frameBytes;
            auto const got = ::pread(recording.get(), pcm.data(), bytes, position);
            if (got != static_cast<ssize_t>(bytes))
                return { systemError("cannot read the recording") };
            position += static_cast<off_t>(bytes);
            if (auto failed = write(encode(frames)))
                return { failed };
            m_framesEncoded += frames;
            // The loop runs again without waiting, so a backlog of several chunks drains back to
            // back.
            continue;
        }
        // The recording has ended with less than one frame unread, so any stray byte of a partial
        // frame is left out.
        if (ended)
            break;
        // Once captures are announced, only a signal wakes the loop; before that, the loop also
        // polls every kPollSeconds.
        m_wake.wait(m_toldOfCaptures.load() ? std::numeric_limits<double>::infinity() : kPollSeconds);
    }
    if (auto failed = write(lamelib::lame_encode_flush(lame.get(), mp3.data(), static_cast<int>(mp3.size()))))
        return { failed };
    if (std::fflush(target.get()) != 0)
        return { systemError("cannot write " + m_job.target.string()) };
    // The tag goes into the file's first frame, which is why the stream is flushed first and the
    // target was opened "wb+".
    lamelib::lame_mp3_tags_fid(lame.get(), target.get());
    // release() comes first so the StreamCloser does not close the file again; fclose can still
    // fail while writing buffered data.
    if (std::fclose(target.release()) != 0)
        return { systemError("cannot write " + m_job.target.string()) };
    return {};
}
