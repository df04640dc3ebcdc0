// A picked video exported as the gallery exports it: the picker's image manager copying a
// 10-second 1080p clip of the library into the option's folder, and compressing it (H.264 and
// AAC at its own size and frame rate, 1.5 Mbit/s), beside ffmpeg remuxing it index first and
// encoding it on the same command line with libx264 and AAC.

#include "bench/bench_folder.h"
#include "media/capture/common/qnpk_image_manager.h"
#include "media/capture/common/tg_gallery_option.h"
#include "media/capture/picker/register_picker_classes.h"
#include "platform/dispatch/clock.h"
#include "platform/dispatch/main_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/photos/photo_library_store.h"
#include "runtime/media/register_media_service_classes.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

namespace {

namespace fs = std::filesystem;

// Made once per process and shared by every benchmark here; it holds the generated clip, its
// library description and the export's www and doc folders.
fs::path const& workFolder()
{
    static BenchFolder const folder("picked_video_bench");
    return folder.path;
}

// The library's folder: one clip, "IMG_0001.MOV" to the library.
fs::path const& clip()
{
    // Runs once: ffmpeg makes a 10 s 1920 x 1080 30 fps test clip with a 440 Hz tone, and a
    // failing ffmpeg aborts the process because every benchmark needs the clip.
    static fs::path const path = [] {
        auto const device = workFolder() / "device";
        fs::create_directories(device);
        auto const file = device / "clip.mp4";
        std::string const make = "ffmpeg -v error -y -f lavfi -i testsrc2=size=1920x1080:rate=30:duration=10 -f lavfi -i sine=frequency=440:duration=10 "
                                 "-c:v libx264 -preset veryfast -c:a aac -shortest '"
            + file.string() + "'";
        if (std::system(make.c_str()) != 0)
            std::abort();
        // The description gives the file clip.mp4 the asset name IMG_0001.MOV.
        std::ofstream(device / "library.json") << R"({"assets": {"clip.mp4": {"filename": "IMG_0001.MOV"}}})";
        return file;
    }();
    return path;
}

// One per benchmark run: installs its loop as the main loop, registers the classes, seeds the
// library from the clip's folder and points the manager at workFolder's www and doc; run then
// performs one export per call.
class Exporting {
public:
    Exporting()
    {
        dispatch::MainLoop::setMain(&m_loop);
        registerClasses();
        photos::PhotoLibraryStore::shared().seed(clip().parent_path());
        m_manager->setPathContext(JTPathContext(workFolder() / "www", workFolder() / "doc"));
    }
    // m_loop is destroyed after this body, so the main pointer is cleared before it would dangle.
    ~Exporting() { dispatch::MainLoop::setMain(nullptr); }

    // One export; false when it failed.
    bool run(bool compress)
    {
        auto option = objc::make<TGGalleryOption>();
        option->setSavePath("_doc/gallery_temp/");
        option->setVideoCompress(compress);
        m_manager->setOption(option);
        // Clearing doc each time means no iteration starts with the previous iteration's output in
        // place.
        fs::remove_all(workFolder() / "doc");
        std::mutex mutex;
        std::condition_variable changed;
        std::optional<bool> answer;
        // The callbacks may arrive on another thread, so the result is handed over under the mutex
        // and the waiter is woken.
        auto finish = [&](bool succeeded) {
            std::lock_guard guard(mutex);
            answer = succeeded;
            changed.notify_all();
        };
        // The library holds the one clip seeded in the constructor, so front() is that asset.
        m_manager->getVideoOutputPathWithAssetSuccessFailure(photos::PhotoLibraryStore::shared().assets().front(),
            [&](std::string const&) { finish(true); }, [&](std::string const&, Ref<foundation::NSError>) { finish(false); });
        std::unique_lock lock(mutex);
        // Waits with no time limit until one of the two callbacks has set answer.
        changed.wait(lock, [&] { return answer.has_value(); });
        return *answer;
    }

private:
    static void registerClasses()
    {
        media::registerPickerClasses();
        runtime::media::registerMediaServiceClasses();
    }

    // Members initialize in declaration order, so the loop exists before the constructor body
    // installs it; with RealClock, delayed work waits on real time.
    dispatch::MainLoop m_loop { std::make_shared<dispatch::RealClock>() };
    foundation::TemporarySandbox m_sandbox;
    Ref<media::QNPKImageManager> m_manager = media::QNPKImageManager::manager();
};

// Built outside the timed loop, so clip generation and seeding are not measured.
void exportVideo(benchmark::State& state, bool compress)
{
    Exporting exporting;
    for (auto _ : state) {
        if (!exporting.run(compress))
            state.SkipWithError("the export failed");
    }
}

void BM_ExportCopied(benchmark::State& state) { exportVideo(state, false); }
void BM_ExportCompressed(benchmark::State& state) { exportVideo(state, true); }

// Each iteration runs the command through the shell; a non-zero exit status reports an error for
// the run.
void shell(benchmark::State& state, std::string const& command)
{
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError(("failed: " + command).c_str());
    }
}

void BM_FfmpegCopy(benchmark::State& state)
{
    shell(state, "ffmpeg -v quiet -y -i '" + clip().string() + "' -c copy -movflags +faststart '" + (workFolder() / "copy.mp4").string() + "'");
}

void BM_FfmpegCompress(benchmark::State& state)
{
    // -r 30 with -g 30 gives a keyframe every 30 frames, one per second, and -b:v 1500000 is the
    // 1.5 Mbit/s named above.
    shell(state, "ffmpeg -v quiet -y -i '" + clip().string() + "' -r 30 -c:v libx264 -preset veryfast -b:v 1500000 -g 30 -c:a aac -b:a 64k "
        "-movflags +faststart '" + (workFolder() / "compressed.mp4").string() + "'");
}

}

// Real time is used because the work runs on other threads or in child processes, which this
// thread's CPU time would not count.
BENCHMARK(BM_ExportCopied)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FfmpegCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportCompressed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FfmpegCompress)->Unit(benchmark::kMillisecond)->UseRealTime();
