/*
 * Implements compressVideo: in stages. Before any work it resolves "src" to an existing regular
 * file and chooses the output: either the script's "filename", resolved with a prefix and mp4
 * suffix and checked for writing, or a timestamped name in the sandbox's tmp folder. A concurrent
 * worker reads the video's natural size. Given a positive size, the answering lambda builds a
 * TGZVideoRequest and starts the media module's compression, whose completion answers the script.
 */
#include "bridge/zip/tg_zip.h"

#include "bridge/zip/tg_zip_error.h"
#include "bridge/zip/tgz_video_request.h"
#include "runtime/plugin/background_work.h"
#include "platform/foundation/sandbox.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/media/media_module.h"
#include "runtime/paths/jt_path_util.h"
#include "runtime/plugin/call_arguments.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

namespace fs = std::filesystem;
using foundation::Value;

namespace {

// The prefix handed to absolutePath for a script-given filename.
constexpr char kOutputPrefix[] = "compress_video_";

// "compressVideo_yyyy-MM-dd-HH:mm:ss-SSS.mp4" in the home folder's tmp, made when missing.
std::optional<fs::path> defaultOutputPath()
{
    auto const folder = foundation::Sandbox::current()->tmp();
    if (!JTPathUtil::ensureDirExist(folder))
        return std::nullopt;
    auto const now = std::chrono::system_clock::now();
    auto const seconds = std::chrono::system_clock::to_time_t(now);
    // The milliseconds, 0 to 999, are printed as three digits: at 14:05:09 and 7 ms the name ends
    // "-14:05:09-007.mp4". The 19-character stamp and the 41-character name fit their buffers.
    auto const millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local {};
    // The reentrant form fills the local struct, so concurrent calls share no state.
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H:%M:%S", &local);
    char name[64];
    std::snprintf(name, sizeof name, "compressVideo_%s-%03d.mp4", stamp, static_cast<int>(millis));
    return folder / name;
}

}

void TGZip::compressVideo(Ref<TGMethod> m)
{
    runtime::CallArguments const args(*m);
    if (!args.passed())
        return;
    // A copy for the worker.
    Value const options = args[0];
    auto const callbackId = args.callbackId(1);
    JTPathContext const context = pathContext();

    auto const given = args.options(0);
    auto const src = given.text("src").value_or("");
    // An empty "src" is refused without resolving; relative ones resolve against the page's
    // folder.
    auto const source = src.empty() ? std::nullopt : JTPathUtil::h5Path2SysPath(src, pageBaseURL(), context);
    std::error_code ec;
    if (!source || !fs::is_regular_file(*source, ec))
        return toErrorCallback(callbackId, TGZipErrorSourceMissing);

    auto const filename = given.text("filename");
    auto const output = filename ? JTPathUtil::absolutePath(*filename, kOutputPrefix, "mp4", false, context)
                                 : defaultOutputPath();
    // The output must be a place scripts may write (not "_www"), as for images and archives.
    if (!output || (filename && !JTPathUtil::allowsWritePath(*output, context)))
        return toErrorCallback(callbackId, TGZipErrorNotWritable);
    // Only a script-given output needs its folder made here; defaultOutputPath already made tmp.
    if (filename && !JTPathUtil::ensureDirExist(output->parent_path()))
        return toErrorCallback(callbackId, TGZipErrorNotWritable);

    // Reading the track's size opens the file: off the main thread. The video model lives in the
    // media module, which the first call into it loads.
    runtime::runInBackground(this, runtime::BackgroundRunner::Concurrent,
        [source = source->string()] { return runtime::media_module::naturalSizeOfVideo(source); },
        [callbackId, options, source = source->string(), output = output->string()](TGZip& self, CGSize naturalSize) {
            // Without a positive size the compression is never started.
            if (naturalSize.width <= 0 || naturalSize.height <= 0)
                return self.toErrorCallback(callbackId, TGZipErrorCannotMake);
            auto const request = TGZVideoRequest::from(options, naturalSize);
            // Holds the plugin weakly, so a plugin gone by completion answers nothing.
            auto completion = [plugin = Weak<TGZip>(&self), callbackId](Value::Dictionary const& answer) {
                auto self = plugin.lock();
                if (!self)
                    return;
                auto const* path = answer.find("tempFilePath");
                // No "tempFilePath" means failure; a non-string path is sent as "", and a missing
                // size as 0.
                if (!path)
                    return self->toErrorCallback(callbackId, TGZipErrorCannotMake);
                auto const* size = answer.find("size");
                self->toSucessCallback(callbackId, Value::Dictionary {
                    { "tempFilePath", path->isString() ? *path : Value("") },
                    { "size", size ? *size : Value(0) },
                });
            };
            if (!runtime::media_module::compressVideoWithVideoUrl("file://" + source, output, request.bitRate,
                    request.frameRate, request.width, request.height, std::move(completion)))
                self.toErrorCallback(callbackId, TGZipErrorCannotMake);
        });
}
