// Zip packing and unpacking against Info-ZIP's zip and unzip (many small files, one large
// file), and compression of a 12-megapixel JPEG against ImageMagick's convert.

#include "bench/bench_folder.h"
#include "bridge/zip/image_codec.h"
#include "bridge/zip/ss_zip_archive.h"
#include "bridge/zip/tgz_compress_img_options.h"
#include "bridge/zip/tgz_image_compressor.h"
#include "bridge/zip/tgz_settings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A temporary folder for the run, removed when the program ends.
fs::path const& workFolder()
{
    static BenchFolder const folder("zip_bench");
    return folder.path;
}

// Text-like bytes: compressible, as most packed files are.
std::string textBytes(std::size_t count, std::uint32_t seed)
{
    // Seven entries, one of them a newline, picked by (seed >> 16) % 7.
    static constexpr char const* kWords[] = { "archive ", "entry ", "folder ", "page ", "script ", "value ", "\n" };
    std::string text;
    // The longest word is 8 characters, so the loop overshoots count by at most 7 before the
    // resize trims it.
    text.reserve(count + 16);
    while (text.size() < count) {
        // A fixed linear congruential step on the by-value seed: the same seed always yields the
        // same text, so runs repeat.
        seed = seed * 1103515245u + 12345u;
        text += kWords[(seed >> 16) % 7];
    }
    text.resize(count);
    return text;
}

void writeFile(fs::path const& path, std::string const& bytes)
{
    // Parent folders are made first so nested paths such as small/d3/f3.txt can be written; an
    // existing file is overwritten.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

fs::path const& manySmallFiles()
{
    // Built once on first call: 1000 files of 2048 bytes, file i in folder d(i % 20), so 50 per
    // folder, each seeded with i so no two match.
    static fs::path const folder = [] {
        auto const root = workFolder() / "small";
        for (int i = 0; i < 1000; ++i)
            writeFile(root / ("d" + std::to_string(i % 20)) / ("f" + std::to_string(i) + ".txt"), textBytes(2048, i));
        return root;
    }();
    return folder;
}

fs::path const& oneLargeFile()
{
    static fs::path const folder = [] {
        auto const root = workFolder() / "large";
        // 32 << 20 is 33554432 bytes.
        writeFile(root / "large.txt", textBytes(32 << 20, 1));
        return root;
    }();
    return folder;
}

// 0 picks the small files; any other value picks the large file.
fs::path const& inputFor(int which) { return which == 0 ? manySmallFiles() : oneLargeFile(); }

void shell(benchmark::State& state, std::string const& command)
{
    // A nonzero exit status marks the run skipped with the command in the message; the loop itself
    // goes on.
    if (std::system(command.c_str()) != 0)
        state.SkipWithError(("failed: " + command).c_str());
}

void BM_Zip_SSZipArchive(benchmark::State& state)
{
    auto const& input = inputFor(static_cast<int>(state.range(0)));
    auto const archive = workFolder() / "ours.zip";
    for (auto _ : state) {
        // The archive is removed first so each pass packs a new file rather than adding to the
        // last one.
        fs::remove(archive);
        if (!SSZipArchive::createZipFileAtPath(archive, input))
            state.SkipWithError("packing failed");
    }
}

void BM_Zip_InfoZip(benchmark::State& state)
{
    auto const& input = inputFor(static_cast<int>(state.range(0)));
    auto const archive = workFolder() / "infozip.zip";
    for (auto _ : state) {
        fs::remove(archive);
        // Changing into the input folder makes the stored names relative; -q is quiet and -r
        // recurses.
        shell(state, "cd '" + input.string() + "' && zip -qr '" + archive.string() + "' .");
    }
}

fs::path const& archiveOf(int which)
{
    // Both archives are packed with SSZipArchive on the first call, whichever is asked for; the
    // packing result is not checked.
    static fs::path const archives[2] = {
        [] { auto a = workFolder() / "small.zip"; (void)SSZipArchive::createZipFileAtPath(a, manySmallFiles()); return a; }(),
        [] { auto a = workFolder() / "large.zip"; (void)SSZipArchive::createZipFileAtPath(a, oneLargeFile()); return a; }(),
    };
    return archives[which];
}

void BM_Unzip_SSZipArchive(benchmark::State& state)
{
    auto const& archive = archiveOf(static_cast<int>(state.range(0)));
    auto const target = workFolder() / "unpacked-ours";
    // Every pass unpacks into the same target, so later passes write over the earlier output.
    for (auto _ : state) {
        if (!SSZipArchive::unzipFileAtPath(archive, target, true, std::nullopt))
            state.SkipWithError("unpacking failed");
    }
}

void BM_Unzip_InfoZip(benchmark::State& state)
{
    auto const& archive = archiveOf(static_cast<int>(state.range(0)));
    auto const target = workFolder() / "unpacked-infozip";
    // -o overwrites without prompting, so repeated passes never stop for an answer.
    for (auto _ : state)
        shell(state, "unzip -qo '" + archive.string() + "' -d '" + target.string() + "'");
}

// 4000 x 3000: smooth gradients with grain, as a photo has.
fs::path const& twelveMegapixelJPEG()
{
    static fs::path const path = [] {
        // Three bytes a pixel; the pixel buffer is sized as stride times height.
        TGZBitmap bitmap { 4000, 3000, 3, {} };
        bitmap.pixels.resize(bitmap.stride() * bitmap.height);
        std::uint32_t seed = 3;
        for (int y = 0; y < bitmap.height; ++y) {
            for (int x = 0; x < bitmap.width; ++x) {
                seed = seed * 1664525u + 1013904223u;
                // The top four bits give 0 to 15, so grain runs from -8 to 7.
                int const grain = static_cast<int>(seed >> 28) - 8;
                auto* p = &bitmap.pixels[static_cast<std::size_t>(y) * bitmap.stride() + static_cast<std::size_t>(x) * 3];
                // Red follows x, green y and blue x + y; at x = 2000 red is 2000 * 255 / 4000 =
                // 127 before grain, and the clamp keeps grain from leaving 0 to 255.
                p[0] = static_cast<std::uint8_t>(std::clamp(x * 255 / bitmap.width + grain, 0, 255));
                p[1] = static_cast<std::uint8_t>(std::clamp(y * 255 / bitmap.height + grain, 0, 255));
                p[2] = static_cast<std::uint8_t>(std::clamp((x + y) * 255 / (bitmap.width + bitmap.height) + grain, 0, 255));
            }
        }
        auto const jpeg = TGZEncodeImage(bitmap, TGZOutputFormat::jpeg, 0.92);
        // Placed under doc, the second root of the path context used by the compression run.
        auto const file = workFolder() / "doc" / "photo.jpg";
        writeFile(file, std::string(jpeg->begin(), jpeg->end()));
        return file;
    }();
    return path;
}

// Scaled to 1920 wide at quality 80.
void BM_CompressImage12MP_TGZip(benchmark::State& state)
{
    auto const& input = twelveMegapixelJPEG();
    JTPathContext const context(workFolder() / "www", workFolder() / "doc");
    for (auto _ : state) {
        // Fresh options each pass, writing over the same output file since isOverwrite is set.
        auto options = objc::make<TGZCompressImgOptions>();
        options->inputPath = input.string();
        options->outputPath = (workFolder() / "doc" / "ours.jpg").string();
        options->isOverwrite = true;
        options->outputQuality = 0.8;
        options->widthValue = 1920;
        // Limited by the default maximum pixel count; a false result skips the run.
        if (!TGZCompressImage(*options, context, TGZSettings::kDefaultMaxImagePixels))
            state.SkipWithError("compression failed");
    }
}

void BM_CompressImage12MP_ImageMagick(benchmark::State& state)
{
    // Only this fixed path is checked for the convert tool.
    if (!fs::exists("/usr/bin/convert")) {
        state.SkipWithError("ImageMagick is not installed");
        return;
    }
    auto const& input = twelveMegapixelJPEG();
    auto const output = workFolder() / "magick.jpg";
    for (auto _ : state)
        shell(state, "/usr/bin/convert '" + input.string() + "' -resize 1920x -quality 80 '" + output.string() + "'");
}

}

// Argument 0: 1000 files of 2 KiB in 20 folders; 1: one file of 32 MiB. Wall time throughout:
// the other tools run as child processes.
BENCHMARK(BM_Zip_SSZipArchive)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Zip_InfoZip)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Unzip_SSZipArchive)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Unzip_InfoZip)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// The compression rows take no argument: there is one input photo.
BENCHMARK(BM_CompressImage12MP_TGZip)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CompressImage12MP_ImageMagick)->Unit(benchmark::kMillisecond)->UseRealTime();
