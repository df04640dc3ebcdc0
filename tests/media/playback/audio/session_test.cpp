/*
 * Tests how the audio plugin reacts to the shared AVAudioSession: interruptions and route changes
 * pausing players, setRoute overrides, session categories, and the recorder class it finds through
 * TGAudio's class lookup. FakeRecord is registered under the runtime name "TGRecord" and records
 * every code passed to its setCategory:withError: class method. The Session fixture installs a
 * lookup with or without that class and resets the lookup to nullptr when it is destroyed.
 * withRecorder clears the recorded codes first, because they live in a static shared by every
 * test.
 */
#include "tests/media/playback/audio/audio_fixture.h"

#include "platform/foundation/json.h"
#include "platform/objc/class_builder.h"

namespace audiotest {
namespace {

using avfoundation::AVAudioSession;

// Stands for the recorder class the plugin looks up by name.
class FakeRecord : public NSObject {
    // Registers the class under the name "TGRecord", the name the lookup in withRecorder answers.
    OBJC_CLASS_NAMED(FakeRecord, NSObject, "TGRecord")
public:
    static void defineMethods(objc::ClassBuilder<FakeRecord>& b) { b.classMethod("setCategory:withError:", &setCategory); }
    // Always reports success; the error argument is ignored.
    static bool setCategory(long code, NSObject*)
    {
        codes().push_back(code);
        return true;
    }
    static std::vector<long>& codes()
    {
        // A function-local static, so the codes outlast each call and are shared by all tests
        // until cleared.
        static std::vector<long> seen;
        return seen;
    }
};

OBJC_DEFINE_CLASS(FakeRecord)

class Session : public AudioFixture {
protected:
    // Restores the lookup so that later tests do not see a fake or an empty lookup.
    ~Session() override { TGAudio::setClassLookup(nullptr); }

    // An app built without the recorder class.
    void withoutRecorder()
    {
        TGAudio::setClassLookup([](std::string_view) { return nullptr; });
    }
    void withRecorder()
    {
        FakeRecord::codes().clear();
        TGAudio::setClassLookup([](std::string_view name) { return name == "TGRecord" ? FakeRecord::staticClass() : nullptr; });
    }
    // The same shared session instance the plugin works on.
    Ref<AVAudioSession> session = AVAudioSession::sharedInstance();
};

TEST_F(Session, InterruptionsAndALostOutputPauseEveryPlayer)
{
    struct Row {
        std::function<void(AVAudioSession&)> happen;
        bool pauses;
    };
    std::vector<Row> const rows {
        { [](AVAudioSession& s) { s.simulateInterruption(avfoundation::AVAudioSessionInterruptionTypeBegan); }, true },
        { [](AVAudioSession& s) { s.simulateInterruption(avfoundation::AVAudioSessionInterruptionTypeEnded); }, false },
        { [](AVAudioSession& s) { s.simulateRouteChange(avfoundation::AVAudioSessionRouteChangeReasonOldDeviceUnavailable); }, true },
        { [](AVAudioSession& s) { s.simulateRouteChange(avfoundation::AVAudioSessionRouteChangeReasonNewDeviceAvailable); }, false },
    };
    auto const src = tone("tone.wav");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        // Clears the recorded bridge results so that the pause counts start fresh for each row.
        app.recorder().clear();
        for (auto const* id : { "a", "b" }) {
            create(id, Value::dictionary({ { "src", src }, { "autoplay", true } }));
            listen(id, { "play", "pause" });
            // Playing when the session changes, however slowly its loader opened the file.
            ASSERT_TRUE(heard(id, "play"));
        }
        // Interruption began and old device unavailable pause both players; interruption ended and
        // new device available leave them playing, and isNeedPlay is true only when they were not
        // paused.
        rows[i].happen(*session);
        app.runUntilIdle();
        for (auto const* id : { "a", "b" }) {
            EXPECT_EQ(count(id, "pause"), rows[i].pauses ? 1u : 0u) << id;
            EXPECT_EQ(context(id)->isNeedPlay(), !rows[i].pauses) << id;
        }
    }
}

TEST_F(Session, RouteOneSelectsNoOverrideAndAnyOtherTheSpeaker)
{
    create("p", Value());
    struct Row {
        Value route;
        std::uint32_t override;
    };
    // Route 1 selects no override; 0, 2 and the string "0" select the speaker. The rows alternate
    // with 1, so each row changes the override.
    for (auto const& row : { Row { 1, avfoundation::kAudioSessionOverrideAudioRoute_None }, Row { 0, avfoundation::kAudioSessionOverrideAudioRoute_Speaker },
             Row { 1, avfoundation::kAudioSessionOverrideAudioRoute_None }, Row { 2, avfoundation::kAudioSessionOverrideAudioRoute_Speaker },
             Row { 1, avfoundation::kAudioSessionOverrideAudioRoute_None }, Row { "0", avfoundation::kAudioSessionOverrideAudioRoute_Speaker } }) {
        exec("setRoute", Value::array({ "p", row.route }));
        EXPECT_EQ(session->routeOverride(), row.override) << foundation::writeJson(row.route);
    }
    // An unknown player id leaves the speaker override in place.
    exec("setRoute", Value::array({ "nobody", 1 }));
    EXPECT_EQ(session->routeOverride(), avfoundation::kAudioSessionOverrideAudioRoute_Speaker);
}

TEST_F(Session, CategoriesByNameAndPlayAndRecordThroughTheRecorderFoundByName)
{
    create("p", Value::dictionary({ { "src", tone("tone.wav") } }));
    // Creating a player sets the Playback category.
    EXPECT_EQ(session->category(), avfoundation::AVAudioSessionCategoryPlayback);
    exec("setSessionCategory", Value::array({ 0, "Ambient" }));
    EXPECT_EQ(session->category(), avfoundation::AVAudioSessionCategoryAmbient);
    exec("setSessionCategory", Value::array({ 0, "SoloAmbient" }));
    EXPECT_EQ(session->category(), avfoundation::AVAudioSessionCategorySoloAmbient);
    // An unknown category name leaves the current category unchanged.
    exec("setSessionCategory", Value::array({ 0, "unheard-of" }));
    EXPECT_EQ(session->category(), avfoundation::AVAudioSessionCategorySoloAmbient);

    // Without the recorder class, play and record changes nothing.
    withoutRecorder();
    exec("setSessionCategory", Value::array({ 0, "PlayAndRecord" }));
    EXPECT_EQ(session->category(), avfoundation::AVAudioSessionCategorySoloAmbient);

    withRecorder();
    exec("setSessionCategory", Value::array({ 0, "PlayAndRecord" }));
    exec("setRoute", Value::array({ "p", 1 }));
    // With the recorder present, PlayAndRecord and then setRoute 1 each call setCategory with code
    // 1.
    EXPECT_EQ(FakeRecord::codes(), (std::vector<long> { 1, 1 }));
    // The number 5 is not a category name and falls back to "playback" and the Playback category.
    exec("setSessionCategory", Value::array({ 0, 5 }));
    EXPECT_EQ(plugin()->catType(), "playback");
    EXPECT_EQ(session->category(), avfoundation::AVAudioSessionCategoryPlayback);
}

TEST_F(Session, RecordingWithoutTheRecorderAnswersTheMissingModule)
{
    withoutRecorder();
    // The exec call itself succeeds; the missing recorder is reported through callback "cb" with
    // status 2 and code 1.
    EXPECT_TRUE(app.exec(*app.mainFrame(), "audio", "RecorderExecMethod", Value::array({ "record", Value::array({ "r", "cb", Value() }) })));
    auto const answered = results("cb");
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_EQ(answered[0].status(), 2);
    EXPECT_EQ(answered[0].message(),
        Value::dictionary({ { "code", 1 }, { "message", "record module is not added when packaging, please refer to the packaging guide of the record module" } }));
    // An unknown synchronous method answers a value that tests false.
    EXPECT_FALSE(*app.execSync(*app.mainFrame(), "audio", "AudioSyncExecMethod", Value::array({ "nothing", Value::array({}) })));
}

}
}
