// Writes the scan views' hit sound, "beep-beep.caf", into the folder given: two short tones of
// our own making, as CAF of 16-bit linear PCM (mono, 44100 Hz, big-endian as CAF's default).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kFrequency = 1760;
constexpr double kBeepSeconds = 0.07;
constexpr double kGapSeconds = 0.05;
constexpr double kAmplitude = 14000;
// Each beep fades in and out over this long, so it does not click.
constexpr double kFadeSeconds = 0.005;

void put(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void putTag(std::vector<std::uint8_t>& out, char const (&tag)[5]) { out.insert(out.end(), tag, tag + 4); }

std::vector<std::int16_t> beeps()
{
    std::vector<std::int16_t> samples;
    auto const beep = static_cast<int>(kBeepSeconds * kRate);
    auto const gap = static_cast<int>(kGapSeconds * kRate);
    auto const fade = kFadeSeconds * kRate;
    for (int b = 0; b < 2; ++b) {
        for (int i = 0; i < beep; ++i) {
            double const envelope = std::min({ 1.0, i / fade, (beep - i) / fade });
            samples.push_back(static_cast<std::int16_t>(std::lround(kAmplitude * envelope * std::sin(2 * std::numbers::pi * kFrequency * i / kRate))));
        }
        if (b == 0)
            samples.insert(samples.end(), static_cast<std::size_t>(gap), 0);
    }
    return samples;
}

std::vector<std::uint8_t> caf(std::vector<std::int16_t> const& samples)
{
    std::vector<std::uint8_t> out;
    putTag(out, "caff");
    put(out, 1, 2); // version
    put(out, 0, 2); // flags
    putTag(out, "desc");
    put(out, 32, 8);
    double const rate = kRate;
    std::uint64_t rateBits;
    std::memcpy(&rateBits, &rate, sizeof rate);
    put(out, rateBits, 8);
    putTag(out, "lpcm");
    put(out, 0, 4); // signed integers, big-endian
    put(out, 2, 4); // bytes per packet
    put(out, 1, 4); // frames per packet
    put(out, 1, 4); // channels
    put(out, 16, 4); // bits per channel
    putTag(out, "data");
    put(out, 4 + samples.size() * 2, 8);
    put(out, 0, 4); // edit count
    for (auto sample : samples)
        put(out, static_cast<std::uint16_t>(sample), 2);
    return out;
}

}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_scan_sound FOLDER\n");
        return 2;
    }
    std::filesystem::path const folder(argv[1]);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    auto const bytes = caf(beeps());
    std::ofstream file(folder / "beep-beep.caf", std::ios::binary);
    file.write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "make_scan_sound: cannot write %s\n", (folder / "beep-beep.caf").c_str());
        return 1;
    }
    return 0;
}
