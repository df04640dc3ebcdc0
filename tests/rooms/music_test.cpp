/*
 * Tests the page's music module. It checks how a dictionary argument becomes a music parameter,
 * and how startPlayMusic, pause, resume and stop reach the recorded SDK calls and come back as
 * page events. The Music fixture turns on call recording, creates www and doc folders in a scratch
 * directory and gives the instance a path context over them. Device settings fix the length of any
 * piece. Playback tests advance the clock in quarter-second steps, wait for background work, then
 * drain the loop, so events sent from the SDK thread reach the recording channel before they are
 * counted.
 */
#include "rooms_fixture.h"

#include "platform/dispatch/background_work.h"

#include "platform/device/device_rooms.h"
#include "platform/roomsdk/room_audio_effect_manager.h"
#include "platform/roomsdk/room_call_log.h"
#include "rooms/music/music_param.h"
#include "tests/support/scratch_folder.h"

#include <filesystem>

namespace {

using foundation::Value;

class Music : public roomstest::RoomsFixture {
protected:
    Music()
    {
        // Call recording is switched on before the instance is used, so the callsTo checks below
        // have a log to read.
        roomsdk::RoomCallLog::setRecording(true);
        std::filesystem::create_directories(www);
        std::filesystem::create_directories(documents);
        // The path context maps the page's relative, _www and _doc paths onto these two folders,
        // as the path test checks case by case.
        instance->setPathContext(JTPathContext(www, documents));
    }
    // Keeps the matching events in the order they arrived.
    std::vector<runtime::RecordingPageChannel::GlobalEvent> eventsNamed(std::string const& name) const
    {
        std::vector<runtime::RecordingPageChannel::GlobalEvent> found;
        for (auto const& event : channel->globalEvents()) {
            if (event.name == name)
                found.push_back(event);
        }
        return found;
    }
    bool hasEvent(std::string const& name) const { return !eventsNamed(name).empty(); }
    // Wraps items as {"data": [items...]}, the shape every music event's params take here.
    Value data(std::initializer_list<Value> items) const { return Value::dictionary({ { "data", Value::array(items) } }); }

    testsupport::ScratchFolder scratch;
    std::filesystem::path const www = scratch.path() / "app" / "www";
    std::filesystem::path const documents = scratch.path() / "app" / "doc";
};

TEST(MusicParam, TakesNumbersAndTextOnlyWhereTheyBelong)
{
    // Values of the right kind are taken: the double 9000.0 still reads as 9000 for endTimeMS, and
    // 1 reads as true for isShortFile.
    auto const param = rooms::musicParamFrom(Value::dictionary({ { "id", 7 }, { "path", "/music/a.mp3" }, { "loopCount", 2 },
        { "publish", true }, { "isShortFile", 1 }, { "startTimeMS", 1500 }, { "endTimeMS", 9000.0 } })
                                                 .asDictionary());
    EXPECT_EQ(param.id, 7);
    EXPECT_EQ(param.path, "/music/a.mp3");
    EXPECT_EQ(param.loopCount, 2);
    EXPECT_TRUE(param.publish);
    EXPECT_TRUE(param.isShortFile);
    EXPECT_EQ(param.startTimeMS, 1500);
    EXPECT_EQ(param.endTimeMS, 9000);

    // Each field gets a value of the wrong kind: numbers given as text, text given as a number,
    // null, or an array. Every field must then keep its default instead of being converted.
    auto const wrong = rooms::musicParamFrom(Value::dictionary({ { "id", "7" }, { "path", 3 }, { "loopCount", "2" },
        { "publish", "true" }, { "isShortFile", Value::array({}) }, { "startTimeMS", nullptr }, { "endTimeMS", "9000" } })
                                                 .asDictionary());
    roomsdk::RoomMusicParam const defaults;
    EXPECT_EQ(wrong.id, defaults.id);
    EXPECT_EQ(wrong.path, defaults.path);
    EXPECT_EQ(wrong.loopCount, defaults.loopCount);
    EXPECT_EQ(wrong.publish, defaults.publish);
    EXPECT_EQ(wrong.isShortFile, defaults.isShortFile);
    EXPECT_EQ(wrong.startTimeMS, defaults.startTimeMS);
    EXPECT_EQ(wrong.endTimeMS, defaults.endTimeMS);
}

TEST_F(Music, PlaysAPieceWithEventsCarryingItsId)
{
    foundation::DeviceRooms::set({ .musicSeconds = 1.2 });
    ASSERT_TRUE(instance->callModuleMethod("music", "startPlayMusic", { Value::dictionary({ { "id", 7 }, { "path", "a.mp3" } }) }));
    // The first progress event shows playback has begun before the clock is stepped.
    ASSERT_TRUE(runUntil([&] { return hasEvent("onPlayProgress"); }));
    // Steps a quarter second at a time until onComplete; the five-second assertion stops a stuck
    // loop from spinning forever.
    while (!hasEvent("onComplete")) {
        loop.advance(0.25);
        ASSERT_TRUE(runUntil([] { return true; }));
        dispatch::waitForBackgroundWork();
        loop.runUntilIdle();
        ASSERT_LT(clock->now(), 5);
    }
    EXPECT_EQ(eventsNamed("onStart").front().params, data({ 7, 0 }));
    auto const progress = eventsNamed("onPlayProgress");
    // A 1.2 s piece reports at 0, 500 and 1000 ms, each carrying the id and the 1200 ms length; a
    // report at 1500 would fall past the end.
    ASSERT_EQ(progress.size(), 3u);
    for (std::size_t n = 0; n < progress.size(); ++n)
        EXPECT_EQ(progress[n].params, data({ 7, static_cast<std::int64_t>(n * 500), 1200 }));
    EXPECT_EQ(eventsNamed("onComplete").front().params, data({ 7, 0 }));
    // In their order: the start, each report, the end.
    EXPECT_EQ(channel->globalEvents().front().name, "onStart");
    EXPECT_EQ(channel->globalEvents().back().name, "onComplete");
}

TEST_F(Music, RefusesAnythingButADictionaryAndPlaysNothing)
{
    // Null, text, a number and an array are each refused. The call itself still succeeds, and the
    // refusal arrives as an event.
    for (auto const& argument : { Value(), Value("a.mp3"), Value(7), Value::array({ 7 }) }) {
        SCOPED_TRACE(foundation::Value(argument).isNull() ? "null" : "value");
        ASSERT_TRUE(instance->callModuleMethod("music", "startPlayMusic", { argument }));
    }
    ASSERT_TRUE(runUntil([&] { return eventsNamed("onError").size() == 4; }));
    for (auto const& event : eventsNamed("onError"))
        EXPECT_EQ(event.params, data({ -2, "startPlayMusic: invalid param" }));
    EXPECT_TRUE(roomsdk::RoomCallLog::callsTo("startPlayMusic:onStart:onProgress:onComplete:").empty());
    loop.advance(1);
    // A second later nothing beyond the four errors has arrived, so no playback began.
    EXPECT_EQ(channel->globalEvents().size(), 4u);
}

TEST_F(Music, StopPauseAndResumeReachTheManagerByIdAndStopEndsTheEvents)
{
    foundation::DeviceRooms::set({ .musicSeconds = 10 });
    ASSERT_TRUE(instance->callModuleMethod("music", "startPlayMusic", { Value::dictionary({ { "id", 3 } }) }));
    ASSERT_TRUE(runUntil([&] { return hasEvent("onPlayProgress"); }));
    ASSERT_TRUE(instance->callModuleMethod("music", "pausePlayMusic", { 3 }));
    ASSERT_TRUE(instance->callModuleMethod("music", "resumePlayMusic", { 3 }));
    ASSERT_TRUE(instance->callModuleMethod("music", "stopPlayMusic", { 3 }));
    // Each control call passes only the id on to the manager.
    EXPECT_EQ(roomsdk::RoomCallLog::callsTo("pausePlayMusic:").front().arguments, Value::Array { 3 });
    EXPECT_EQ(roomsdk::RoomCallLog::callsTo("resumePlayMusic:").front().arguments, Value::Array { 3 });
    EXPECT_EQ(roomsdk::RoomCallLog::callsTo("stopPlayMusic:").front().arguments, Value::Array { 3 });
    auto const seen = channel->globalEvents().size();
    // Advancing past the 10 s length shows that a stopped piece sends neither progress nor
    // completion.
    loop.advance(11);
    dispatch::waitForBackgroundWork();
    loop.runUntilIdle();
    EXPECT_EQ(channel->globalEvents().size(), seen);
    EXPECT_FALSE(hasEvent("onComplete"));
}

TEST_F(Music, APathIsReadOnlyInsideThePagesScriptRootsAndAWebAddressAsItStands)
{
    // The length the device gives: a piece that reaches the SDK plays, whatever its file.
    foundation::DeviceRooms::set({ .musicSeconds = 10 });
    struct Case {
        std::string path;
        // The path the SDK is given; none: the piece fails at once, and the SDK hears nothing.
        std::optional<std::string> played;
    };
    std::int32_t id = 0;
    // Relative and _www paths resolve under www, and _doc paths under documents. An absolute path
    // already under www, and http or https addresses in any letter case, pass unchanged. A path
    // escaping the roots through .., an absolute path elsewhere, and a file: address are refused.
    for (auto const& c : std::initializer_list<Case> {
             { "a.mp3", (www / "a.mp3").string() },
             { "_www/a.mp3", (www / "a.mp3").string() },
             { "_doc/b.mp3", (documents / "b.mp3").string() },
             { (www / "a.mp3").string(), (www / "a.mp3").string() },
             { "http://127.0.0.1:9/a.mp3", "http://127.0.0.1:9/a.mp3" },
             { "HTTPS://example.invalid/a.mp3", "HTTPS://example.invalid/a.mp3" },
             { "../outside.mp3", std::nullopt },
             { "_doc/../../outside.mp3", std::nullopt },
             { "/etc/hosts", std::nullopt },
             { "file:///etc/hosts", std::nullopt },
         }) {
        SCOPED_TRACE(c.path);
        roomsdk::RoomCallLog::reset();
        ++id;
        ASSERT_TRUE(instance->callModuleMethod("music", "startPlayMusic", { Value::dictionary({ { "id", id }, { "path", c.path } }) }));
        // Finds this case's onStart by id, since earlier cases' events stay in the channel.
        auto const start = [&]() -> std::optional<Value> {
            for (auto const& event : eventsNamed("onStart")) {
                if (event.params["data"][0] == Value(id))
                    return event.params;
            }
            return std::nullopt;
        };
        ASSERT_TRUE(runUntil([&] { return start().has_value(); }));
        auto const calls = roomsdk::RoomCallLog::callsTo("startPlayMusic:onStart:onProgress:onComplete:");
        if (c.played) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].arguments[0]["path"], Value(*c.played));
            EXPECT_EQ(start(), data({ id, 0 }));
        } else {
            EXPECT_TRUE(calls.empty());
            // A refused path still reports onStart, but with the open-failed code instead of 0,
            // and the SDK is never called.
            EXPECT_EQ(start(), data({ id, roomsdk::RoomAudioEffectManager::kMusicOpenFailed }));
        }
        // Stops each piece so its timers send nothing into later cases.
        ASSERT_TRUE(instance->callModuleMethod("music", "stopPlayMusic", { id }));
    }
}

TEST_F(Music, AHugeLoopCountPlaysOnWithoutOverflowingThePiecesLength)
{
    foundation::DeviceRooms::set({ .musicSeconds = 1 });
    struct Case {
        Value loopCount;
        bool completes;
    };
    std::int32_t id = 0;
    // Counts of 1e300, 1e17 and 9.3e18 (just above the largest signed 64-bit integer) must keep
    // playing. They must not wrap the total length into a small or negative value that ends the
    // piece early. -5 and 2 both complete within the ten simulated seconds.
    for (auto const& c : std::initializer_list<Case> { { 1e300, false }, { 1e17, false }, { 9.3e18, false }, { -5, true }, { 2, true } }) {
        SCOPED_TRACE(c.loopCount.asDouble());
        ++id;
        auto const seen = channel->globalEvents().size();
        ASSERT_TRUE(instance->callModuleMethod("music", "startPlayMusic", { Value::dictionary({ { "id", id }, { "loopCount", c.loopCount } }) }));
        // Forty quarter-second steps cover ten seconds of play.
        for (int step = 0; step < 40; ++step) {
            loop.advance(0.25);
            dispatch::waitForBackgroundWork();
            loop.runUntilIdle();
        }
        std::size_t progress = 0;
        bool completed = false;
        for (auto n = seen; n < channel->globalEvents().size(); ++n) {
            auto const& event = channel->globalEvents()[n];
            progress += event.name == "onPlayProgress";
            completed = completed || event.name == "onComplete";
        }
        EXPECT_EQ(completed, c.completes);
        // At least two progress reports show that each piece did start.
        EXPECT_GE(progress, 2u);
        ASSERT_TRUE(instance->callModuleMethod("music", "stopPlayMusic", { id }));
    }
}

}
