// The rooms module's calls with any argument (the input's first byte picks the method, the
// rest is the argument's JSON): each call either fires one "onError" and asks nothing of the
// SDK, or fires no error (making its SDK call, or, where the module says so, nothing: a
// command message without text is not sent).
#include "fuzz/fuzz_target.h"
#include "platform/dispatch/background_work.h"
#include "platform/dispatch/clock.h"
#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/json.h"
#include "platform/foundation/stand_in_resets.h"
#include "platform/roomsdk/room_call_log.h"
#include "rooms/register_rooms_classes.h"
#include "runtime/page/qn_kavo_instance.h"
#include "runtime/page/recording_page_channel.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string_view>

namespace {

// The module's methods that take an argument to check.
constexpr char const* kRoomMethods[] = {
    "switchRole", "setVideoEncoderRotation", "setVideoEncoderMirror", "setGSensorMode", "muteLocalAudio",
    "muteAllRemoteAudio", "setAudioRoute", "setAudioCaptureVolume", "setAudioPlayoutVolume",
    "enableAudioVolumeEvaluation", "setBeautyStyle", "setBeautyLevel", "enterRoom", "startLocalPreview",
    "startRemoteView", "stopRemoteView", "muteLocalVideo", "setVideoEncoderParam", "setLocalRenderParams",
    "setRemoteRenderParams", "enableEncSmallVideoStream", "muteRemoteAudio", "setRemoteAudioVolume",
    "connectOtherRoom", "callExperimentalAPI", "sendCustomCmdMsg",
};

}

VX_FUZZ_TARGET(rooms_call)
{
    // The static's initialiser runs the registration once per process.
    static bool const registered = (rooms::registerRoomsClasses(), true);
    (void)registered;
    if (input.empty())
        return;
    // The first byte modulo the 26 names picks the method: 12 is enterRoom, 17
    // setVideoEncoderParam, 25 sendCustomCmdMsg, and 26 wraps round to switchRole.
    char const* method = kRoomMethods[input[0] % std::size(kRoomMethods)];
    auto argument = foundation::parseJson(fuzz::textOf(input.subspan(1)));
    // Text that is not JSON is skipped, since only the argument's handling is under test.
    if (!argument)
        return;

    // Each run gets a fresh loop on a virtual clock as the main loop, cleared again at the end.
    dispatch::MainLoop loop { std::make_shared<dispatch::VirtualClock>() };
    dispatch::MainLoop::setMain(&loop);
    foundation::resetStandIns();
    // Whether a call reached the SDK is read from its record.
    roomsdk::RoomCallLog::setRecording(true);
    {
        runtime::PageFrameworkRegistry registry;
        registry.registerModule("trtc", "TRTCCloudImpl");
        auto channel = std::make_shared<runtime::RecordingPageChannel>();
        auto instance = QNKavoInstance::create("fuzz-rooms", registry, channel);
        // Waiting for background work and then running the main loop to idle lets both the work
        // handed off and any results posted back finish before anything is counted.
        auto settle = [&] {
            dispatch::waitForBackgroundWork();
            loop.runUntilIdle();
        };
        (void)instance->callModuleMethod("trtc", "sharedInstance", {});
        settle();
        // The log is reset after sharedInstance has settled, so the SDK calls it made are not
        // credited to the fuzzed method.
        roomsdk::RoomCallLog::reset();
        // Events already present are skipped, so only "onError" events fired by this call are
        // counted.
        auto before = channel->globalEvents().size();

        auto answer = instance->callModuleMethod("trtc", method, { *argument });
        settle();
        // The call itself must answer with a value even for a bad argument; errors go out as
        // events.
        VX_FUZZ_CHECK(answer.hasValue());
        auto const& events = channel->globalEvents();
        auto errors = std::count_if(events.begin() + static_cast<std::ptrdiff_t>(before), events.end(),
            [](auto const& event) { return event.name == "onError"; });
        bool const calledTheSdk = !roomsdk::RoomCallLog::calls().empty();
        VX_FUZZ_CHECK(errors <= 1);
        // sendCustomCmdMsg with a dictionary whose "data" is not text must do nothing; for example
        // {"cmdID":1} fires no error and makes no SDK call.
        bool const sendsNothing = std::string_view(method) == "sendCustomCmdMsg" && argument->isDictionary()
            && !(*argument)["data"].isString();
        // Otherwise exactly one outcome holds: one error and no SDK call, or an SDK call and no
        // error.
        if (sendsNothing)
            VX_FUZZ_CHECK(errors == 0 && !calledTheSdk);
        else
            VX_FUZZ_CHECK((errors == 1) != calledTheSdk);

        // The instance is destroyed and settled inside the scope, so its teardown finishes before
        // the reset and drain below.
        instance->destroyInstance();
        settle();
    }
    // The reset, drain and unset happen after the scope ends, leaving no queued work or installed
    // loop for the next run.
    foundation::resetStandIns();
    dispatch::drainGlobalQueues();
    dispatch::MainLoop::setMain(nullptr);
}

VX_FUZZ_SEEDS(rooms_call)
{
    // A seed is the method's index as one byte, followed by the argument's JSON.
    auto seed = [](std::size_t method, char const* argument) {
        return fuzz::bytesOf(std::string(1, static_cast<char>(method)) + argument);
    };
    return {
        seed(12, R"({"userId":"alice","sdkAppId":1400000001,"userSig":"SIG","roomId":123,"appScene":1})"),
        seed(12, R"({"userId":"alice","sdkAppId":"1","userSig":"SIG","strRoomId":"r"})"),
        seed(0, "20"), seed(17, R"({"videoResolution":108,"videoFps":15,"videoBitrate":900})"),
        seed(14, R"({"userId":"bob","streamType":0,"viewId":"v"})"), seed(25, R"({"cmdID":1,"data":"hi","reliable":true})"),
    };
}
