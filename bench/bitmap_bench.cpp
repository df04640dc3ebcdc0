// Bitmaps: saving and loading a 12-megapixel picture (JPEG at 0.75, PNG) against libjpeg-turbo's
// cjpeg and djpeg and ImageMagick's convert; Base64 both ways of a 5 MB picture against
// coreutils' base64; a room's snapshot of a 1080p picture (JPEG at 1.0 in Base64 lines of 64)
// against cjpeg -quality 100 then base64 -w 64; and the white scan of a capture of a 3x full
// screen against memcmp.

#include "bench/bench_folder.h"
#include "bench/photo_pixels.h"
#include "platform/foundation/base64.h"
#include "rooms/cloud/room_snapshot.h"
#include "runtime/ui/ui_image_capture.h"
#include "ui/nativeobj/tg_bitmap_obj.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// One folder for the whole run, made on the first call; as a function-local static it is destroyed
// at exit, which removes it with every file the benchmarks wrote.
fs::path const& workFolder()
{
    static BenchFolder const folder("bitmap_bench");
    return folder.path;
}

// 4000 x 3000.
Ref<uikit::UIImage> const& photo()
{
    // Built on first use and shared by both save rows, the PPM writer and the saved files the load
    // rows read, so its cost lands in whichever runs first.
    static Ref<uikit::UIImage> const image = uikit::UIImage::imageWithRGBA(4000, 3000, photoPixels(4000, 3000));
    return image;
}

// The same picture as the outside tools read it.
fs::path const& photoPPM()
{
    // Written once as binary P6: a text header, then only the first three bytes of each four-byte
    // pixel, dropping alpha; 4000 x 3000 gives 36,000,000 sample bytes.
    static fs::path const path = [] {
        auto const file = workFolder() / "photo.ppm";
        auto const& image = *photo();
        std::ofstream out(file, std::ios::binary);
        out << "P6\n" << image.pixelWidth() << ' ' << image.pixelHeight() << "\n255\n";
        auto const& pixels = image.pixels();
        for (std::size_t i = 0; i < pixels.size(); i += 4)
            out.write(reinterpret_cast<char const*>(&pixels[i]), 3);
        return file;
    }();
    return path;
}

// A nonzero exit status, including a program that cannot be found, marks the benchmark skipped
// with the command in its message.
void shell(benchmark::State& state, std::string const& command)
{
    if (std::system(command.c_str()) != 0)
        state.SkipWithError(("failed: " + command).c_str());
}

void save(benchmark::State& state, int format, fs::path const& path)
{
    // Quality 0.75 matches the -quality 75 given to cjpeg and convert in the rows against it.
    TGBitmapObj::SaveRequest const request { photo(), path, true, format, 0.75, std::nullopt };
    // Each iteration writes over the same path, so only one output file per format stays on disk.
    for (auto _ : state) {
        if (TGBitmapObj::saveToFile(request).code != TGBitmapOK)
            state.SkipWithError("saving failed");
    }
}

void BM_BitmapSave_JPEG(benchmark::State& state) { save(state, TGBitmapFormatJPEG, workFolder() / "ours.jpg"); }
void BM_BitmapSave_PNG(benchmark::State& state) { save(state, TGBitmapFormatPNG, workFolder() / "ours.png"); }

void BM_Cjpeg_JPEG(benchmark::State& state)
{
    // Fetched before the loop so that writing the PPM on first use is never timed.
    auto const& input = photoPPM();
    for (auto _ : state)
        shell(state, "cjpeg -quality 75 -outfile '" + (workFolder() / "cjpeg.jpg").string() + "' '" + input.string() + "'");
}

void BM_Convert_JPEG(benchmark::State& state)
{
    auto const& input = photoPPM();
    for (auto _ : state)
        shell(state, "convert '" + input.string() + "' -quality 75 '" + (workFolder() / "convert.jpg").string() + "'");
}

void BM_Convert_PNG(benchmark::State& state)
{
    auto const& input = photoPPM();
    for (auto _ : state)
        shell(state, "convert '" + input.string() + "' '" + (workFolder() / "convert.png").string() + "'");
}

fs::path const& savedPhoto(int format)
{
    // Both files are written the first time either is asked for, before any load is timed; the
    // array is indexed by the format value, so the PNG file must sit at the index
    // TGBitmapFormatPNG has and the JPEG at TGBitmapFormatJPEG's.
    static fs::path const files[2] = {
        [] { auto f = workFolder() / "load.png"; (void)TGBitmapObj::saveToFile({ photo(), f, true, TGBitmapFormatPNG, 1, std::nullopt }); return f; }(),
        [] { auto f = workFolder() / "load.jpg"; (void)TGBitmapObj::saveToFile({ photo(), f, true, TGBitmapFormatJPEG, 0.75, std::nullopt }); return f; }(),
    };
    return files[format];
}

void load(benchmark::State& state, int format)
{
    auto const& file = savedPhoto(format);
    for (auto _ : state) {
        auto loaded = TGBitmapObj::readFile(file, 1);
        if (!loaded.image)
            state.SkipWithError("loading failed");
        benchmark::DoNotOptimize(loaded);
    }
}

void BM_BitmapLoad_JPEG(benchmark::State& state) { load(state, TGBitmapFormatJPEG); }
void BM_BitmapLoad_PNG(benchmark::State& state) { load(state, TGBitmapFormatPNG); }

void BM_Djpeg_JPEG(benchmark::State& state)
{
    auto const& file = savedPhoto(TGBitmapFormatJPEG);
    // The decoded pixels go to /dev/null, so the row times decoding and writing but no file on
    // disk.
    for (auto _ : state)
        shell(state, "djpeg -outfile /dev/null '" + file.string() + "'");
}

void BM_Convert_LoadJPEG(benchmark::State& state)
{
    auto const& file = savedPhoto(TGBitmapFormatJPEG);
    for (auto _ : state)
        shell(state, "convert '" + file.string() + "' ppm:/dev/null");
}

void BM_Convert_LoadPNG(benchmark::State& state)
{
    auto const& file = savedPhoto(TGBitmapFormatPNG);
    for (auto _ : state)
        shell(state, "convert '" + file.string() + "' ppm:/dev/null");
}

// 5 MB of picture bytes (incompressible, as encoded pictures are).
std::vector<std::uint8_t> const& fiveMegabytes()
{
    // Filled once from a linear congruential generator seeded with 7, keeping the top byte of each
    // step; 5 << 20 is 5,242,880 bytes.
    static std::vector<std::uint8_t> const bytes = [] {
        std::vector<std::uint8_t> out(5 << 20);
        std::uint32_t seed = 7;
        for (auto& b : out) {
            seed = seed * 1664525u + 1013904223u;
            b = static_cast<std::uint8_t>(seed >> 24);
        }
        return out;
    }();
    return bytes;
}

fs::path const& fileWith(std::string const& name, std::string_view bytes)
{
    // Cached by name: the first call writes the bytes, and later calls with the same name return
    // that path without writing, even if the bytes differ; the reference stays valid because
    // std::map nodes never move.
    static std::map<std::string, fs::path> files;
    auto& path = files[name];
    if (path.empty()) {
        path = workFolder() / name;
        std::ofstream(path, std::ios::binary) << bytes;
    }
    return path;
}

void BM_Base64Encode(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(foundation::base64Encoded(fiveMegabytes()));
    // Throughput is counted in input bytes, so the encode row reports megabytes of picture per
    // second.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fiveMegabytes().size()));
}

void BM_Base64Decode(benchmark::State& state)
{
    // Encoded once outside the timed loop; the decode row's byte count is the decoded 5 MB, not
    // the longer text.
    auto const text = foundation::base64Encoded(fiveMegabytes());
    for (auto _ : state)
        benchmark::DoNotOptimize(foundation::base64Decoded(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fiveMegabytes().size()));
}

void BM_Coreutils_Base64Encode(benchmark::State& state)
{
    auto const& bytes = fiveMegabytes();
    auto const& file = fileWith("five.bin", std::string_view(reinterpret_cast<char const*>(bytes.data()), bytes.size()));
    // -w 0 writes one unwrapped line, as the in-process encoder's text is compared against it.
    for (auto _ : state)
        shell(state, "base64 -w 0 '" + file.string() + "' > /dev/null");
}

void BM_Coreutils_Base64Decode(benchmark::State& state)
{
    auto const text = foundation::base64Encoded(fiveMegabytes());
    // The file holds the encoded text, so base64 -d decodes the same input the in-process decode
    // row reads.
    auto const& file = fileWith("five.b64", text);
    for (auto _ : state)
        shell(state, "base64 -d '" + file.string() + "' > /dev/null");
}

// 1920 x 1080, as a room's video frame.
Ref<uikit::UIImage> const& frame1080p()
{
    static Ref<uikit::UIImage> const image = uikit::UIImage::imageWithRGBA(1920, 1080, photoPixels(1920, 1080));
    return image;
}

void BM_RoomSnapshot_1080p(benchmark::State& state)
{
    for (auto _ : state) {
        auto const text = rooms::snapshotText(frame1080p().get());
        // An empty text is taken as no snapshot made.
        if (text.empty())
            state.SkipWithError("no snapshot");
        benchmark::DoNotOptimize(text);
    }
}

void BM_CjpegBase64_1080p(benchmark::State& state)
{
    // The same P6 layout as the 4000 x 3000 PPM, written once for the 1080p frame on the first run
    // of this row.
    static fs::path const input = [] {
        auto const file = workFolder() / "frame.ppm";
        auto const& image = *frame1080p();
        std::ofstream out(file, std::ios::binary);
        out << "P6\n" << image.pixelWidth() << ' ' << image.pixelHeight() << "\n255\n";
        auto const& pixels = image.pixels();
        for (std::size_t i = 0; i < pixels.size(); i += 4)
            out.write(reinterpret_cast<char const*>(&pixels[i]), 3);
        return file;
    }();
    auto const jpeg = (workFolder() / "frame.jpg").string();
    for (auto _ : state)
        shell(state, "cjpeg -quality 100 -outfile '" + jpeg + "' '" + input.string() + "' && base64 -w 64 '" + jpeg + "' > /dev/null");
}

// A 3x capture of a 390 x 844 point screen, all white: the scan has to read every pixel.
Ref<uikit::UIImage> const& whiteCapture()
{
    // 390 x 844 points at scale 3 is 1170 x 2532 pixels, 11,849,760 bytes all 0xFF, so no early
    // exit on a non-white pixel can shorten the scan.
    static Ref<uikit::UIImage> const image
        = uikit::UIImage::imageWithRGBA(1170, 2532, std::vector<std::uint8_t>(std::size_t(1170) * 2532 * 4, 0xFF), 3);
    return image;
}

void BM_WhiteScan(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(runtime::checkImageIsPureWhite(whiteCapture().get(), 3));
}

void BM_Memcmp_WhiteScan(benchmark::State& state)
{
    auto const& pixels = whiteCapture()->pixels();
    // A second all-white buffer of the same size, built outside the loop, so memcmp also reads
    // every byte of both.
    std::vector<std::uint8_t> const white(pixels.size(), 0xFF);
    for (auto _ : state)
        benchmark::DoNotOptimize(std::memcmp(pixels.data(), white.data(), pixels.size()));
}

}

// Registration order sets the report order: each of our rows followed by the outside tools it is
// compared with.
BENCHMARK(BM_BitmapSave_JPEG)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cjpeg_JPEG)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Convert_JPEG)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BitmapSave_PNG)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Convert_PNG)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BitmapLoad_JPEG)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Djpeg_JPEG)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Convert_LoadJPEG)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BitmapLoad_PNG)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Convert_LoadPNG)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Base64Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Coreutils_Base64Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Base64Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Coreutils_Base64Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomSnapshot_1080p)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CjpegBase64_1080p)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WhiteScan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memcmp_WhiteScan)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
