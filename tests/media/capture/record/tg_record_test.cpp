/*
 * Drives the recorder class directly through the Objective-C bridge instead of through a page.
 * Class methods looked up by name turn the shared session's record permission into strings and set
 * its category. A bare instance answers false until a recorder is made. A capture hook is called
 * at each capture that wrote frames. Time moves only when the loop advances, so the frame totals
 * the hook sees follow from the sample rate times the capture interval.
 */
#include "tests/media/capture/record/record_fixture.h"

#include "platform/objc/registry.h"
#include "platform/avfoundation/av_audio_settings.h"
#include "platform/foundation/boxing.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/block.h"
#include "platform/objc/send.h"
#include "runtime/plugin/qn_kavo_record_protocol.h"

namespace recordtest {
namespace {

using avfoundation::AVAudioSession;
using RecordClass = RecordFixture;

// Looked up by name on each call; it is null when no class of that name is registered, which the
// first test checks before anything is sent to it.
NSObject* recordClass() { return objc::classNamed("TGRecord"); }

TEST_F(RecordClass, ClassMethodsByNameAnswerThePermissionAndSetTheSession)
{
    ASSERT_TRUE(recordClass());
    EXPECT_TRUE(objc::classNamed("TGRecord")->conformsToProtocol(QNKavoRecordProtocol()));
    struct Row {
        avfoundation::AVAudioSessionRecordPermission permission;
        char const* answer;
    };
    // Each permission state the session can report is set in turn and read back through the class
    // method, so the three-way mapping to strings is checked against the one shared session.
    for (auto const& row : { Row { avfoundation::AVAudioSessionRecordPermissionDenied, "denied" },
             Row { avfoundation::AVAudioSessionRecordPermissionGranted, "authorized" },
             Row { avfoundation::AVAudioSessionRecordPermissionUndetermined, "notDetermined" } }) {
        session()->setRecordPermission(row.permission);
        EXPECT_EQ(objc::send<std::string>(recordClass(), "authorizationStatusForRecord"), row.answer);
    }

    // The integer argument picks a category: 0 gives record and 7 gives play-and-record, as these
    // expectations pin down. setCategory then takes the options bitmask 4 and a null error slot,
    // and the session must show both.
    EXPECT_EQ(objc::send<std::string>(recordClass(), "getAudioSessionCategory:", 0L), avfoundation::AVAudioSessionCategoryRecord);
    EXPECT_EQ(objc::send<std::string>(recordClass(), "getAudioSessionCategory:", 7L), avfoundation::AVAudioSessionCategoryPlayAndRecord);
    EXPECT_TRUE(objc::send<bool>(recordClass(), "setCategory:withOptions:withError:", 0L, 4UL, static_cast<NSObject*>(nullptr)));
    EXPECT_EQ(session()->category(), avfoundation::AVAudioSessionCategoryRecord);
    EXPECT_EQ(session()->categoryOptions(), 4u);

    // A refused change fills the error slot.
    session()->setFailsCalls(true);
    // setFailsCalls makes the shared session refuse changes, so the class method must answer false
    // and leave an error from the session's error domain in the slot.
    auto error = objc::make<foundation::NSErrorSlot>();
    EXPECT_FALSE(objc::send<bool>(recordClass(), "setCategory:withError:", 1L, error.get()));
    ASSERT_TRUE(error->error());
    EXPECT_EQ(error->error()->domain(), avfoundation::AVAudioSessionErrorDomain);
}

TEST_F(RecordClass, AnInstanceWithoutARecorderDoesNothingAndBadSettingsFillTheErrorSlot)
{
    // A fresh instance has no recorder yet: each recorder method answers false or does nothing,
    // and pause and stop must not fail.
    auto record = objc::classNamed("TGRecord")->newInstance();
    EXPECT_FALSE(objc::send<bool>(record, "prepareToStart"));
    EXPECT_FALSE(objc::send<bool>(record, "start"));
    EXPECT_FALSE(objc::send<bool>(record, "isRecording"));
    objc::send(record, "pause");
    objc::send(record, "stop");

    auto error = objc::make<foundation::NSErrorSlot>();
    auto const url = foundation::NSURL::fileURLWithPath((www() / "bad.wav").string());
    // A sample rate on its own is refused with the unsupported-format code, and the failed create
    // leaves the instance still without a recorder, so start answers false again.
    EXPECT_FALSE(objc::send<bool>(record, "createWithUrl:settings:error:", url, foundation::box(Value::dictionary({ { "AVSampleRateKey", 8000 } })),
        error.get()));
    ASSERT_TRUE(error->error());
    EXPECT_EQ(error->error()->code(), avfoundation::kAudioFormatUnsupportedDataFormatError);
    EXPECT_FALSE(objc::send<bool>(record, "start"));
}

TEST_F(RecordClass, ACaptureHookHearsEachCaptureThatWroteSound)
{
    // The session is put in the record category and made active before the recorder is made and
    // started.
    session()->setCategory(avfoundation::AVAudioSessionCategoryRecord);
    session()->setActive(true);
    auto record = objc::make<TGRecord>();
    std::vector<std::uint64_t> heard;
    // Set before the recorder is made: it reaches the recorders made after it.
    objc::send(record, "setCaptureHook:", objc::Block::create(std::function<void()>([&] {
        // Each call stores how many frames the recorder has written so far, so the vector lists
        // running totals.
        heard.push_back(record->pAURecorder()->framesRecorded());
    })));
    ASSERT_TRUE(objc::send<bool>(record, "createWithUrl:settings:error:", foundation::NSURL::fileURLWithPath((www() / "hooked.wav").string()),
        foundation::box(Value::dictionary({ { "AVSampleRateKey", 8000 }, { "AVNumberOfChannelsKey", 1 } })), static_cast<NSObject*>(nullptr)));
    ASSERT_TRUE(objc::send<bool>(record, "start"));
    auto const interval = avfoundation::AVAudioRecorder::kCaptureInterval;
    // Frames per full capture are the 8000 Hz rate from the settings times the capture interval;
    // for example, an interval of 0.05 s would give 400 frames.
    auto const frames = static_cast<std::uint64_t>(8000 * interval);
    loop.advance(interval);
    EXPECT_EQ(heard, (std::vector<std::uint64_t> { frames }));
    // Half an interval later no timed capture has run. The first pause captures frames/2 more, so
    // the hook hears a total of frames + frames/2.
    loop.advance(interval / 2);
    objc::send(record, "pause");
    // A pause with nothing new to capture is not heard.
    objc::send(record, "pause");
    EXPECT_EQ(heard, (std::vector<std::uint64_t> { frames, frames + frames / 2 }));
    ASSERT_TRUE(objc::send<bool>(record, "start"));
    // One interval after the restart adds a further frames, so the third and last total, heard by
    // the time stop returns, is 2 * frames + frames / 2.
    loop.advance(interval);
    objc::send(record, "stop");
    EXPECT_EQ(heard, (std::vector<std::uint64_t> { frames, frames + frames / 2, 2 * frames + frames / 2 }));
}

}
}
