// A player's source: a web address as it stands (percent-encoded), a script path to its file,
// and an AMR file to a temporary WAV made on a global queue.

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

constexpr std::int64_t kUnmappable = -5;
constexpr std::int64_t kMissingFile = -4;
constexpr std::int64_t kNoItem = -3;

struct Conversion {
    // Shared, as the reply is copied on its way; a WAV nobody takes goes with its last holder.
    std::shared_ptr<foundation::TemporaryFile> wav;
    bool converted { false };
};

}

void TGPlayerContext::resolveSource(Resolved then)
{
    std::string const path = m_playPath.value_or(std::string());
    if (path.starts_with("http")) {
        auto url = foundation::NSURL::URLWithString(qn_URLEncode(path));
        if (!url) {
            m_loadError = kNoItem;
            return;
        }
        then(*this, url);
        return;
    }
    auto file = m_services.resolveScriptPath ? m_services.resolveScriptPath(path) : std::nullopt;
    if (!file)
        return failResolution(kUnmappable);
    std::error_code error;
    if (!std::filesystem::is_regular_file(*file, error))
        return failResolution(kMissingFile);
    if (!foundation::equalsIgnoringAsciiCase(file->extension().string(), ".amr")) {
        then(*this, foundation::NSURL::fileURLWithPath(file->string()));
        return;
    }
    auto target = JTPathUtil::uniqueFileNameWithPrefix(file->stem().string(), "wav", JTPathUtil::runtimeTmpPath(), true);
    if (!target)
        return failResolution(kUnmappable);
    // The answer reaches this context only while it still plays this source.
    runtime::runInBackground(this, runtime::BackgroundRunner::Concurrent,
        [amr = *file, wav = *target] {
            Conversion conversion { std::make_shared<foundation::TemporaryFile>(wav) };
            conversion.converted = VoiceConverter::amrToWav(amr.string(), wav.string());
            return conversion;
        },
        [generation = m_generation, then = std::move(then)](TGPlayerContext& converted, Conversion conversion) {
            if (converted.m_generation != generation)
                return;
            if (!conversion.converted)
                return converted.failResolution(kUnmappable);
            converted.m_temporaryFile = std::move(*conversion.wav);
            then(converted, foundation::NSURL::fileURLWithPath(converted.m_temporaryFile.path().string()));
        });
}

void TGPlayerContext::failResolution(std::int64_t code)
{
    m_loadError = static_cast<std::int32_t>(code);
    // A play still wanted (asked while the source was converted, or before it changed) hears
    // why no sound comes, as it does from a failing item.
    if (m_isNeedPlay && !m_jsCallbackId.empty())
        m_sink.answerError(m_jsCallbackId, code);
    sendErrorEvent(code);
}

void TGPlayerContext::beginNewSource()
{
    ++m_generation;
    m_temporaryFile.reset();
}
