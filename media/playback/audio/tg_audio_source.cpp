// Source resolution: a web address as it stands (percent-encoded), a script path to its file,
// and an AMR file to a temporary WAV made on a global queue.

#include "media/playback/audio/tg_audio.h"

#include "media/playback/audio/tg_player_context.h"
#include "platform/foundation/ascii_text.h"
#include "platform/foundation/ns_url.h"
#include "platform/voiceconverter/voice_converter.h"
#include "runtime/paths/jt_path_util.h"
#include "runtime/paths/qn_url_encode.h"
#include "runtime/plugin/background_work.h"

#include <memory>
#include <system_error>

namespace {

// Failure codes this resolver stores in the context's loadError: -5 when a path cannot be mapped
// or an AMR file cannot be converted, -4 when the mapped path is not a regular file, and -3 when a
// web address yields no URL.
constexpr std::int64_t kUnmappable = -5;
constexpr std::int64_t kMissingFile = -4;
constexpr std::int64_t kNoItem = -3;

// A file that is deleted when the last holder lets it go, unless someone kept it.
class TemporaryFile {
public:
    explicit TemporaryFile(std::filesystem::path path) : m_path(std::move(path)) { }
    // An empty path means keep() already handed the file over, so nothing is removed. Removal
    // errors go into a discarded error_code, so a file that is already gone does not throw.
    ~TemporaryFile()
    {
        if (m_path.empty())
            return;
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
    TemporaryFile(TemporaryFile const&) = delete;
    TemporaryFile& operator=(TemporaryFile const&) = delete;

    // Hands the path to the caller and leaves this holder empty, so its destructor removes nothing
    // from then on.
    std::filesystem::path keep() { return std::exchange(m_path, {}); }

private:
    std::filesystem::path m_path;
};

// The background step returns this to the main thread. The WAV is held through a shared pointer,
// so it is removed when the last holder of the result goes, unless the answer called keep().
struct Conversion {
    std::shared_ptr<TemporaryFile> wav;
    bool converted { false };
};

}

void TGAudio::resolveSource(TGPlayerContext& context, std::function<void(TGPlayerContext&, Ref<foundation::NSURL>)> then)
{
    // A missing playPath becomes the empty string. That string does not start with "http", so it
    // goes through script-path resolution.
    std::string const path = context.playPath.value_or(std::string());
    // Stores the code in loadError first, then sends it to the context's error listeners.
    auto fail = [this, &context](std::int64_t code) {
        context.loadError = static_cast<std::int32_t>(code);
        sendErrorEventListenerWithCode(code, context);
    };
    // The prefix test is case-sensitive and also matches "https".
    if (path.starts_with("http")) {
        auto url = foundation::NSURL::URLWithString(qn_URLEncode(path));
        if (!url) {
            // Only the code is stored here: no error event is sent and `then` is not called.
            context.loadError = kNoItem;
            return;
        }
        then(context, url);
        return;
    }
    auto file = resolveScriptPath(path);
    if (!file)
        return fail(kUnmappable);
    std::error_code error;
    // The error_code form returns false on a stat failure instead of throwing. A missing file, a
    // directory and an unreadable path therefore all give -4.
    if (!std::filesystem::is_regular_file(*file, error))
        return fail(kMissingFile);
    // The extension keeps its dot and is compared ignoring ASCII case, so "voice.AMR" is
    // converted. Any other regular file is played directly as a file URL.
    if (!foundation::equalsIgnoringAsciiCase(file->extension().string(), ".amr")) {
        then(context, foundation::NSURL::fileURLWithPath(file->string()));
        return;
    }
    auto target = JTPathUtil::uniqueFileNameWithPrefix(file->stem().string(), "wav", JTPathUtil::runtimeTmpPath(), true);
    if (!target)
        return fail(kUnmappable);
    // The answer reaches this context only while it still plays this source; a WAV nobody
    // takes is deleted with its last holder.
    auto const generation = context.generation();
    // The TemporaryFile is created before the conversion runs. A WAV left half-written by a failed
    // conversion is therefore also removed when the result goes.
    runtime::runInBackground(&context, runtime::BackgroundRunner::Concurrent,
        [amr = *file, wav = *target] {
            Conversion conversion { std::make_shared<TemporaryFile>(wav) };
            conversion.converted = VoiceConverter::amrToWav(amr.string(), wav.string());
            return conversion;
        },
        [generation, then = std::move(then)](TGPlayerContext& converted, Conversion conversion) {
            // A newer source or a close has moved the generation on. Returning drops the
            // Conversion, which deletes the WAV.
            if (converted.generation() != generation)
                return;
            // If the plugin is gone, the failure code is still stored but no error event is sent.
            auto plugin = converted.delegate.lock();
            if (!conversion.converted) {
                converted.loadError = static_cast<std::int32_t>(kUnmappable);
                if (plugin)
                    plugin->sendErrorEventListenerWithCode(kUnmappable, converted);
                return;
            }
            // keep() moves ownership of the WAV to the context, so it outlives this callback and
            // is released with the context's temporary file.
            auto const wav = conversion.wav->keep();
            converted.adoptTemporaryFile(wav);
            then(converted, foundation::NSURL::fileURLWithPath(wav.string()));
        });
}
