#pragma once

// The audio plugin's recorder as a page drives it (RecorderExecMethod), over a microphone that
// hears a 440 Hz tone and a session whose record permission is granted unless a test says
// otherwise. Recordings run on the loop's virtual clock; their background work is waited for
// on the loop, never on time.

#include "media/capture/record/tg_record.h"
#include "platform/avfoundation/audio_input_device.h"
#include "runtime/paths/jt_path_util.h"
#include "runtime/ui/h5k_ui_user_tip.h"
#include "tests/media/playback/audio/audio_fixture.h"
#include "tests/support/decoded_sound.h"

#include <fstream>
#include <iterator>

namespace recordtest {

using audiotest::Result;
using foundation::Value;

inline constexpr double kTone = 440;

class RecordFixture : public audiotest::AudioFixture {
protected:
    RecordFixture()
    {
        avfoundation::AudioInputDevice::shared().setSource(avfoundation::toneInput(kTone));
        session()->setRecordPermission(avfoundation::AVAudioSessionRecordPermissionGranted);
    }
    ~RecordFixture() override { TGAudio::setClassLookup(nullptr); }

    static Ref<avfoundation::AVAudioSession> session() { return avfoundation::AVAudioSession::sharedInstance(); }

    void recorder(std::string const& action, Value parameters, TMBCoreAppFrame* page = nullptr)
    {
        EXPECT_TRUE(app.exec(pageOr(page), "audio", "RecorderExecMethod", Value::array({ action, std::move(parameters) })))
            << action;
    }
    void record(std::string const& id, std::string const& callbackId, Value options = Value::dictionary({}))
    {
        recorder("record", Value::array({ id, callbackId, std::move(options) }));
    }
    void stop(std::string const& id) { recorder("stop", Value::array({ id })); }
    // Records for `seconds` of the loop's clock and stops; answers the stop's answer.
    std::optional<Result> recordFor(double seconds, Value options, std::string const& id = "r", std::string const& callbackId = "cb")
    {
        record(id, callbackId, std::move(options));
        loop.advance(seconds);
        stop(id);
        return answer(callbackId);
    }
    std::optional<Result> answer(std::string const& callbackId)
    {
        if (!runUntil([&] { return !results(callbackId).empty(); }))
            return std::nullopt;
        app.runUntilIdle();
        auto const answered = results(callbackId);
        EXPECT_EQ(answered.size(), 1u) << callbackId;
        return answered.front();
    }

    std::filesystem::path fileOf(std::string const& scriptPath)
    {
        auto path = JTPathUtil::absolutePath(scriptPath, plugin()->pathContext());
        EXPECT_TRUE(path) << scriptPath;
        return path.value_or(std::filesystem::path());
    }
    foundation::ErrorOr<testsupport::DecodedSound> decoded(std::string const& scriptPath) { return testsupport::decodeSound(fileOf(scriptPath)); }
    static std::vector<std::uint8_t> bytesOf(std::filesystem::path const& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), {});
    }
    // Intermediate recordings left in the runtime's temporary folder.
    static std::vector<std::filesystem::path> intermediates()
    {
        std::vector<std::filesystem::path> found;
        std::error_code ignored;
        for (auto const& entry : std::filesystem::directory_iterator(JTPathUtil::runtimeTmpPath(), ignored)) {
            if (entry.path().filename().string().starts_with("Recorder_"))
                found.push_back(entry.path());
        }
        return found;
    }
    // Recordings in the app's documents.
    std::vector<std::filesystem::path> documents()
    {
        std::vector<std::filesystem::path> found;
        std::error_code ignored;
        for (auto const& entry : std::filesystem::recursive_directory_iterator(fileOf("_doc/"), ignored)) {
            if (entry.is_regular_file())
                found.push_back(entry.path());
        }
        return found;
    }

    static Value errorOf(std::int64_t code, std::string const& message) { return Value::dictionary({ { "code", code }, { "message", message } }); }
};

}
