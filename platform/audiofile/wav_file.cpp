/*
 * Builds and reads little-endian RIFF WAV files of 16-bit PCM. The header helper writes the fixed
 * 44-byte layout used by the whole-file writer wavFile, its file wrapper writeWavFile, and the
 * streaming WavWriter. WavWriter writes a zero-size header first and rewrites it with the counted
 * data size in finish. parseWav walks the chunks after the 12-byte RIFF/WAVE preamble and needs a
 * fmt chunk before the data chunk; readWavFile loads a whole file and hands it to parseWav.
 */
#include "platform/audiofile/wav_file.h"

#include <bit>
#include <cstring>
#include <fstream>
#include <iterator>

namespace audiofile {

namespace {

constexpr char kDomain[] = "WavFileErrorDomain";

// Appends the low `bytes` bytes of value, least significant first, as RIFF stores numbers; e.g.
// put(out, 0x1234, 2) appends 0x34 then 0x12.
void put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Copies the tag's four characters, leaving out its terminating null.
void putTag(std::vector<std::uint8_t>& out, char const (&tag)[5]) { out.insert(out.end(), tag, tag + 4); }

// Reads `count` little-endian bytes starting at `at`; indexing is unchecked, so callers must first
// make sure that at + count lies within bytes.
std::uint32_t get(std::span<std::uint8_t const> bytes, std::size_t at, int count)
{
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value |= static_cast<std::uint32_t>(bytes[at + static_cast<std::size_t>(i)]) << (8 * i);
    return value;
}

// Returns false rather than reading past the end when fewer than four bytes remain after `at`.
bool tagAt(std::span<std::uint8_t const> bytes, std::size_t at, char const (&tag)[5])
{
    return bytes.size() >= at + 4 && std::equal(tag, tag + 4, bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

// Every parse failure uses code 1 of the domain; writeWavFile uses 2 and readWavFile 3.
foundation::Error invalid(std::string what) { return { kDomain, 1, std::move(what) }; }

// The RIFF preamble (12) plus the fmt chunk (8 + 16) plus the data chunk header (8) make 44.
constexpr std::size_t kHeaderBytes = 44;
// The RIFF size counts the header after its first 8 bytes and the data.
constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFu - (kHeaderBytes - 8);

// Writes a canonical PCM header: fmt size 16, format 1 (linear PCM) and 16 bits per sample. The
// byte rate is rate x channels x 2 and the block align is channels x 2, so 44100 Hz stereo gives
// 176400 and 4.
std::vector<std::uint8_t> header(std::uint32_t dataBytes, int sampleRate, int channels)
{
    std::vector<std::uint8_t> out;
    out.reserve(kHeaderBytes);
    putTag(out, "RIFF");
    // The RIFF size counts everything after its own 8 bytes: 36 header bytes plus the data.
    put(out, static_cast<std::uint32_t>(kHeaderBytes - 8) + dataBytes, 4);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put(out, 16, 4);
    put(out, 1, 2);
    put(out, static_cast<std::uint32_t>(channels), 2);
    put(out, static_cast<std::uint32_t>(sampleRate), 4);
    // In the fields' own unsigned widths: a rate read from a file may be as large as they hold.
    put(out, static_cast<std::uint32_t>(sampleRate) * static_cast<std::uint32_t>(channels) * 2u, 4);
    put(out, static_cast<std::uint32_t>(channels) * 2u, 2);
    put(out, 16, 2);
    putTag(out, "data");
    put(out, dataBytes, 4);
    return out;
}

void writeBytes(std::ostream& out, std::span<std::uint8_t const> bytes)
{
    out.write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}

// The data size is two bytes per sample. Each sample goes through its unsigned bit pattern, so put
// emits its two's-complement bytes low first.
std::vector<std::uint8_t> wavFile(std::span<std::int16_t const> samples, int sampleRate, int channels)
{
    auto out = header(static_cast<std::uint32_t>(samples.size() * 2), sampleRate, channels);
    // Extends the header's reserve to hold every sample, so the appends below do not reallocate.
    out.reserve(kHeaderBytes + samples.size() * 2);
    for (auto sample : samples)
        put(out, static_cast<std::uint16_t>(sample), 2);
    return out;
}

// m_start records where the header begins, so finish can seek back to it. tellp yields -1 on a
// stream that cannot report its position, and finish then refuses.
WavWriter::WavWriter(std::ostream& out, int sampleRate, int channels)
    : m_out(out)
    , m_start(out.tellp())
    , m_sampleRate(sampleRate)
    , m_channels(channels)
{
    // The sizes stay zero until finish rewrites them.
    writeBytes(m_out, header(0, m_sampleRate, m_channels));
}

bool WavWriter::append(std::span<std::int16_t const> samples)
{
    std::uint64_t const bytes = samples.size() * 2;
    // The limit is tested as kMaxDataBytes - m_dataBytes so the sum cannot overflow. Once refused,
    // every later append and finish also returns false.
    if (m_failed || !m_out || bytes > kMaxDataBytes - m_dataBytes) {
        m_failed = true;
        return false;
    }
    m_dataBytes += bytes;
    // On a little-endian host the samples' memory already has the file's byte order and goes out
    // in one write; on other hosts each sample is converted through put.
    if constexpr (std::endian::native == std::endian::little) {
        m_out.write(reinterpret_cast<char const*>(samples.data()), static_cast<std::streamsize>(bytes));
    } else {
        std::vector<std::uint8_t> little;
        little.reserve(bytes);
        for (auto sample : samples)
            put(little, static_cast<std::uint16_t>(sample), 2);
        writeBytes(m_out, little);
    }
    return static_cast<bool>(m_out);
}

bool WavWriter::finish()
{
    // A failed or unseekable stream keeps its zero-size header.
    if (m_failed || !m_out || m_start == std::streampos(-1))
        return false;
    auto const end = m_out.tellp();
    m_out.seekp(m_start);
    // The header is the same 44 bytes as before, so writing it in place leaves the data untouched.
    // The cast keeps the value because append holds m_dataBytes within kMaxDataBytes.
    writeBytes(m_out, header(static_cast<std::uint32_t>(m_dataBytes), m_sampleRate, m_channels));
    // Moves the put position back to the end, so later writes to the stream continue after the
    // data.
    m_out.seekp(end);
    m_out.flush();
    return static_cast<bool>(m_out);
}

foundation::ErrorOr<void> writeWavFile(std::filesystem::path const& path, std::span<std::int16_t const> samples, int sampleRate,
    int channels)
{
    auto const bytes = wavFile(samples, sampleRate, channels);
    // trunc replaces any existing file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check also catches a failure to flush the last bytes.
    out.close();
    if (!out)
        return foundation::Error { kDomain, 2, "cannot write " + path.string() };
    return {};
}

foundation::ErrorOr<PcmSound> parseWav(std::span<std::uint8_t const> bytes)
{
    // The first 12 bytes are "RIFF", a size that is not checked, and "WAVE"; chunks start at
    // offset 12.
    if (!tagAt(bytes, 0, "RIFF") || !tagAt(bytes, 8, "WAVE"))
        return invalid("not a WAV file");
    PcmSound sound;
    bool format = false;
    // Each chunk is an 8-byte header (tag, then little-endian size) followed by its body. Unknown
    // chunks are skipped, and the loop stops once fewer than 8 bytes remain.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        std::size_t const size = get(bytes, at + 4, 4);
        std::size_t const body = at + 8;
        // The size is compared with the remaining length so that a huge size cannot overflow body
        // + size.
        if (size > bytes.size() - body)
            return invalid("a chunk runs past the end");
        if (tagAt(bytes, at, "fmt ")) {
            // Needs format tag 1 (PCM) at body and 16 bits per sample at body + 14; the channel
            // count at +2 and the rate at +4 are read next.
            if (size < 16 || get(bytes, body, 2) != 1 || get(bytes, body + 14, 2) != 16)
                return invalid("not 16-bit linear PCM");
            sound.channels = static_cast<int>(get(bytes, body + 2, 2));
            sound.sampleRate = static_cast<int>(get(bytes, body + 4, 4));
            if (sound.channels <= 0 || sound.sampleRate <= 0)
                return invalid("no sound format");
            format = true;
        } else if (tagAt(bytes, at, "data")) {
            if (!format)
                return invalid("sound before its format");
            // Whole frames only: a frame cut short by the chunk's end is no sound of every channel.
            sound.samples.resize(size / 2 / static_cast<std::size_t>(sound.channels) * static_cast<std::size_t>(sound.channels));
            // After the resize, e.g. a 10-byte stereo chunk gives 10 / 2 / 2 x 2 = 4 samples. On
            // little-endian hosts those samples' bytes are copied straight from the file; on other
            // hosts each sample is assembled byte by byte.
            if constexpr (std::endian::native == std::endian::little) {
                // An empty chunk has no buffer to copy into.
                if (!sound.samples.empty())
                    std::memcpy(sound.samples.data(), bytes.data() + body, sound.samples.size() * 2);
            } else {
                for (std::size_t i = 0; i < sound.samples.size(); ++i)
                    sound.samples[i] = static_cast<std::int16_t>(get(bytes, body + 2 * i, 2));
            }
            // Only the first data chunk is read; whatever follows it is ignored.
            return sound;
        }
        // Chunk bodies are padded to an even length, so an odd size skips one more byte: a 7-byte
        // chunk at 12 moves on to 12 + 8 + 7 + 1 = 28.
        at = body + size + (size & 1);
    }
    return invalid("no sound in the file");
}

foundation::ErrorOr<PcmSound> readWavFile(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return foundation::Error { kDomain, 3, "cannot read " + path.string() };
    // In one read: recordings run to megabytes.
    in.seekg(0, std::ios::end);
    // Finds the size by seeking to the end, then goes back to the start for a single read of
    // everything.
    auto const size = static_cast<std::size_t>(in.tellg());
    in.seekg(0);
    std::vector<std::uint8_t> bytes(size);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return foundation::Error { kDomain, 3, "cannot read " + path.string() };
    return parseWav(bytes);
}

}
