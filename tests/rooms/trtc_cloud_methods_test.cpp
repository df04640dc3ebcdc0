/*
 * Tests the rooms module's script methods through the fixture: each test obtains the shared cloud
 * with share(), marks the page's events, calls a method by name, then reads the SDK call record
 * and the events delivered once background work and the main loop settle. Table-driven cases check
 * that bad arguments give exactly one onError event and no SDK call, that good arguments become
 * the expected selector and argument list, and that enterRoom validates its fields in a fixed
 * order. Other tests cover getters, the view store, screen capture by system version, calls
 * without a shared object, keeping credentials out of events, logs and the record, an empty record
 * when recording is off, and where mute images may be read from. Order matters: share() clears the
 * record, so only later calls count, and markEvents() must come before a call so events() returns
 * only what that call fired.
 */
#include "trtc_cloud_fixture.h"

#include "platform/foundation/json.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/ns_data.h"
#include "platform/foundation/system_log.h"
#include "platform/uikit/ui_image.h"
#include "tests/support/scratch_folder.h"
#include "platform/replaykit/rp_system_broadcast_picker_view.h"
#include "rooms/broadcast/broadcast_launcher.h"
#include "rooms/views/trtc_cloud_kavo_app_view_store.h"
#include "runtime/device/jt_device_os_info.h"

#include <cstdint>
#include <filesystem>
#include <span>

namespace {

using foundation::Value;
using roomsdk::RoomCallLog;
using roomsdk::RoomCloud;

// Empty subclass that gives TEST_F a fixture name; every helper comes from TrtcCloudFixture.
class TrtcCloud : public roomstest::TrtcCloudFixture { };

// A room dictionary that passes every enterRoom check; the tests derive failing variants from it
// with with().
Value validRoom()
{
    return Value::dictionary({ { "userId", "alice" }, { "sdkAppId", 1400000001 }, { "userSig", "SIG-alice-secret" }, { "roomId", 123 },
        { "appScene", 1 } });
}

// Returns a changed copy of the dictionary; a null Value removes the key instead of setting it,
// which is how tests express a missing field, e.g. with(room, "userSig", Value()) drops userSig.
// Nested calls change several keys.
Value with(Value dictionary, std::string const& key, Value value)
{
    if (value.isNull())
        dictionary.remove(key);
    else
        dictionary.set(key, std::move(value));
    return dictionary;
}

// Each case is a method and a malformed argument; the expected result is a null return, one
// onError event whose data holds [code, text], and an empty call record. Several methods appear
// twice, once with a non-dictionary argument and once with a dictionary whose field has the wrong
// type, so both levels of checking are covered.
TEST_F(TrtcCloud, EveryWrongArgumentFiresItsErrorAndCallsNothing)
{
    // Code and text are compared exactly, as the two entries of the event's data array.
    struct Case {
        char const* method;
        Value argument;
        std::int64_t code;
        char const* text;
    };
    // One text argument reused wherever any value of the wrong kind will do.
    Value const text("x");
    for (auto const& c : std::initializer_list<Case> {
             { "switchRole", text, -1, "switchRole: invalid role" },
             { "setVideoEncoderRotation", Value(), -1, "setVideoEncoderRotation: invalid rotation" },
             { "setVideoEncoderMirror", Value::array({ 1 }), -1, "setVideoEncoderMirror: invalid mirror" },
             { "setGSensorMode", text, -1, "setGSensorMode: invalid mode" },
             { "muteLocalAudio", text, -1, "muteLocalAudio: invalid mute" },
             { "muteAllRemoteAudio", Value::dictionary({}), -1, "muteAllRemoteAudio: invalid mute" },
             { "setAudioRoute", text, -1, "setAudioRoute: invalid route" },
             { "setAudioCaptureVolume", text, -1, "setAudioCaptureVolume: invalid volume" },
             { "setAudioPlayoutVolume", text, -1, "setAudioPlayoutVolume: invalid volume" },
             { "enableAudioVolumeEvaluation", text, -1, "enableAudioVolumeEvaluation: invalid interval" },
             { "setBeautyStyle", text, -1, "setBeautyStyle: invalid beautyStyle" },
             { "setBeautyLevel", text, -1, "setBeautyLevel: invalid beautyLevel" },
             { "enterRoom", text, -3316, "enterRoom invalid param" },
             { "startLocalPreview", Value(3), -1, "startLocalPreview: invalid param" },
             { "startRemoteView", text, -1, "startRemoteView: invalid param" },
             { "startRemoteView", Value::dictionary({ { "userId", 7 } }), -3319, "RoomEnterParams.userId invalid" },
             { "stopRemoteView", text, -1, "stopRemoteView: invalid param" },
             { "stopRemoteView", Value::dictionary({ { "streamType", 0 } }), -3319, "stopRemoteView: invalid userId" },
             { "muteLocalVideo", text, -1, "muteLocalVideo: invalid param" },
             { "muteLocalVideo", Value::dictionary({ { "mute", "yes" } }), -1, "muteLocalVideo: invalid mute" },
             { "setVideoMuteImage", text, -1, "setVideoMuteImage: invalid param" },
             { "setVideoMuteImage", Value::dictionary({ { "filePath", 3 } }), -1, "setVideoMuteImage: invalid mute" },
             { "setVideoEncoderParam", text, -3316, "setVideoEncoderParam: invalid param" },
             { "setLocalRenderParams", Value::array({}), -3316, "setLocalRenderParams: invalid param" },
             { "setRemoteRenderParams", text, -3316, "setRemoteRenderParams: invalid param" },
             { "enableEncSmallVideoStream", text, -1, "enableEncSmallVideoStream: invalid param" },
             { "snapshotVideo", text, -1, "snapshotVideo: invalid param" },
             { "muteRemoteAudio", text, -1, "muteRemoteAudio: invalid param" },
             { "muteRemoteAudio", Value::dictionary({ { "userId", true } }), -3319, "muteRemoteAudio: invalid userId" },
             { "setRemoteAudioVolume", text, -1, "setRemoteAudioVolume: invalid param" },
             { "setRemoteAudioVolume", Value::dictionary({ { "volume", 5 } }), -3319, "setRemoteAudioVolume: invalid userId" },
             { "connectOtherRoom", text, -1, "connectOtherRoom: invalid param" },
             { "callExperimentalAPI", Value(), -1, "callExperimentalAPI: invalid param" },
             { "sendCustomCmdMsg", text, -1, "sendCustomCmdMsg: invalid param" },
             { "startScreenCaptureInApp", text, -1, "startScreenCaptureInApp invalid param" },
             { "startScreenCaptureInApp", Value::dictionary({ { "streamType", "0" } }), -1, "startScreenCaptureInApp: invalid streamType" },
             { "startScreenCaptureByReplaykit", text, -1, "startScreenCaptureByReplaykit invalid param" },
             { "startScreenCaptureByReplaykit", Value::dictionary({ { "appGroup", "g" } }), -1,
                 "startScreenCaptureByReplaykit: invalid streamType" },
             { "startScreenCaptureByReplaykit", Value::dictionary({ { "streamType", 0 }, { "appGroup", 1 } }), -1,
                 "startScreenCaptureByReplaykit: invalid appGroup" },
         }) {
        // Names the method and its JSON argument so a failure can be traced to its case inside the
        // loop.
        SCOPED_TRACE(std::string(c.method) + " " + foundation::writeJson(c.argument));
        // Runs on every iteration so the record holds only this case's calls.
        share();
        // Marking first makes events() return only what this call fired, not earlier iterations'
        // events.
        markEvents();
        EXPECT_TRUE(call(c.method, c.argument).isNull());
        auto const fired = events();
        // ASSERT ends the iteration when the count is off, so fired[0] is never read from an empty
        // vector.
        ASSERT_EQ(fired.size(), 1u);
        EXPECT_EQ(fired[0].name, "onError");
        EXPECT_EQ(fired[0].params, data({ c.code, c.text }));
        // An empty record shows that validation happens before any SDK call.
        EXPECT_EQ(selectors(), std::vector<std::string> {});
    }
}

// Each case is a failing room with the code and text of the check that must fire first; the block
// after the loop sends a passing room and checks the two SDK calls it makes.
TEST_F(TrtcCloud, EnterRoomChecksItsFieldsInOrderThenAnnouncesTheFrameworkAndEnters)
{
    struct Case {
        Value room;
        std::int64_t code;
        char const* text;
    };
    auto const room = validRoom();
    // Cases probe type, sign, fractions and the 2^32 boundary: sdkAppId and roomId of 1 << 32
    // (4294967296) are refused, while the success path below accepts roomId 4294967295.0, so a
    // whole-valued double up to 2^32 - 1 passes. Two cases show the order: userId is checked
    // before sdkAppId, and sdkAppId before userSig.
    for (auto const& c : std::initializer_list<Case> {
             { with(room, "userId", 42), -3319, "enterRoom: invalid userId" },
             // The first failing check wins.
             { with(with(room, "userId", 42), "sdkAppId", "1"), -3319, "enterRoom: invalid userId" },
             { with(room, "sdkAppId", "1400000001"), -3317, "enterRoom: invalid sdkAppId" },
             { with(room, "sdkAppId", -1), -3317, "enterRoom: invalid sdkAppId" },
             { with(room, "sdkAppId", std::int64_t(1) << 32), -3317, "enterRoom: invalid sdkAppId" },
             { with(with(room, "sdkAppId", 2.5), "userSig", Value()), -3317, "enterRoom: invalid sdkAppId" },
             { with(room, "userSig", Value()), -3320, "enterRoom: invalid userSig" },
             { with(room, "userSig", 5), -3320, "enterRoom: invalid userSig" },
             { with(room, "roomId", "123"), -3318, "enterRoom: invalid roomId" },
             { with(room, "roomId", -1), -3318, "enterRoom: invalid roomId" },
             { with(room, "roomId", 1.5), -3318, "enterRoom: invalid roomId" },
             { with(room, "roomId", std::int64_t(1) << 32), -3318, "enterRoom: invalid roomId" },
             { with(room, "appScene", "1"), -3316, "enterRoom: invalid appScene" },
             { with(room, "appScene", Value()), -3316, "enterRoom: invalid appScene" },
         }) {
        SCOPED_TRACE(foundation::writeJson(c.room));
        share();
        markEvents();
        call("enterRoom", c.room);
        auto const fired = events();
        ASSERT_EQ(fired.size(), 1u);
        EXPECT_EQ(fired[0].params, data({ c.code, c.text }));
        EXPECT_EQ(selectors(), std::vector<std::string> {}) << "not even the framework's announcement";
    }

    // The success path sends roomId as the double 4294967295.0, plus strRoomId, privateMapKey and
    // a streamId that is a number, not text.
    share();
    markEvents();
    call("enterRoom",
        with(with(with(with(room, "roomId", 4294967295.0), "strRoomId", "lobby"), "privateMapKey", "PMK-secret"), "streamId", 9));
    // Exactly two calls: the experimental setFramework announcement first, then the entry itself.
    auto const calls = RoomCallLog::calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].selector, "callExperimentalAPI:");
    // The announcement is compared as pretty-printed JSON with two-space indentation, keys in this
    // order.
    EXPECT_EQ(calls[0].arguments,
        Value::Array { "{\n  \"api\": \"setFramework\",\n  \"params\": {\n    \"framework\": 11,\n    \"component\": 1\n  }\n}" });
    EXPECT_EQ(calls[1].selector, "enterRoom:appScene:");
    // In the record userSig and privateMapKey appear only as true, never as their text; roomId
    // arrives as the integer 4294967295; streamId 9, not being text, becomes an empty string; role
    // is 20 though the room gave none; other absent strings become empty. The trailing 1 is
    // appScene, passed as its own argument.
    EXPECT_EQ(calls[1].arguments,
        (Value::Array { Value::dictionary({ { "sdkAppId", 1400000001 }, { "userId", "alice" }, { "userSig", true },
                            { "roomId", 4294967295 }, { "strRoomId", "lobby" }, { "role", 20 }, { "streamId", "" },
                            { "userDefineRecordId", "" }, { "privateMapKey", true }, { "businessInfo", "" } }),
            1 }));
    // Leaves the room the success path entered.
    call("exitRoom");
}

// Each case pairs a script argument with the selector and converted arguments the SDK must
// receive, and no onError may fire. Worked conversions: 21.7 truncates to 21 for switchRole, true
// becomes 1 for rotation, 2 becomes true for mirror, 70.9 becomes 70; startLocalAudio falls back
// to 2 for text or no argument; switchCamera with anything but a boolean calls the selector
// without an argument.
TEST_F(TrtcCloud, ConvertsEachArgumentIntoTheSdksCall)
{
    struct Case {
        char const* method;
        // Optional so a case can send no argument at all; call() then passes an empty array.
        std::optional<Value> argument;
        char const* selector;
        Value::Array arguments;
    };
    // Default encoder values from the SDK type; encoder() builds expected dictionaries from them
    // so each case spells out only the fields it changes.
    roomsdk::RoomVideoEncParam const defaults;
    // Defaults first, then each change overwrites one key; note that the script's
    // videoResolutionMode arrives as resMode.
    auto const encoder = [&](std::initializer_list<std::pair<std::string, Value>> changes) {
        auto value = Value::dictionary({ { "videoResolution", defaults.videoResolution }, { "resMode", defaults.resMode },
            { "videoFps", defaults.videoFps }, { "videoBitrate", defaults.videoBitrate }, { "minVideoBitrate", defaults.minVideoBitrate },
            { "enableAdjustRes", defaults.enableAdjustRes } });
        for (auto const& [key, item] : changes)
            value.set(key, item);
        return value;
    };
    // Expected render parameters in the record's key names, each given as an integer.
    auto const render = [](std::int64_t rotation, std::int64_t fill, std::int64_t mirror) {
        return Value::dictionary({ { "rotation", rotation }, { "fillMode", fill }, { "mirrorType", mirror } });
    };
    // Notable cases: setVideoEncoderParam keeps the default bitrate because "900" is text;
    // setLocalRenderParams turns fillMode "1" into 0; enableEncSmallVideoStream takes "YES",
    // "True" and "1" as true but "on", " 1" and a missing field as false; sendCustomCmdMsg sends
    // data as UTF-8 bytes, "hé" giving h, 0xC3, 0xA9, and treats "yes" for ordered as false; a
    // numeric userId for setRemoteRenderParams gives a null first argument; a mute image that
    // cannot be read is null with fps defaulting to 30.
    for (auto const& c : std::initializer_list<Case> {
             { "switchRole", Value(21.7), "switchRole:", { 21 } },
             { "setVideoEncoderRotation", Value(true), "setVideoEncoderRotation:", { 1 } },
             { "setVideoEncoderMirror", Value(2), "setVideoEncoderMirror:", { true } },
             { "setGSensorMode", Value(2), "setGSensorMode:", { 2 } },
             { "muteLocalAudio", Value(0), "muteLocalAudio:", { false } },
             { "muteAllRemoteAudio", Value(true), "muteAllRemoteAudio:", { true } },
             { "setAudioRoute", Value(1), "setAudioRoute:", { 1 } },
             { "setAudioCaptureVolume", Value(35), "setAudioCaptureVolume:", { 35 } },
             { "setAudioPlayoutVolume", Value(70.9), "setAudioPlayoutVolume:", { 70 } },
             { "enableAudioVolumeEvaluation", Value(300), "enableAudioVolumeEvaluation:", { 300 } },
             { "setBeautyStyle", Value(1), "setBeautyStyle:", { 1 } },
             { "setBeautyLevel", Value(4.5), "setBeautyLevel:", { 4.5 } },
             { "startLocalAudio", Value(3), "startLocalAudio:", { 3 } },
             { "startLocalAudio", Value("3"), "startLocalAudio:", { 2 } },
             { "startLocalAudio", std::nullopt, "startLocalAudio:", { 2 } },
             { "setSystemVolumeType", Value(1), "setSystemVolumeType:", { 1 } },
             { "setSystemVolumeType", Value("media"), "setSystemVolumeType:", { 0 } },
             { "switchCamera", Value(false), "switchCamera:", { false } },
             { "switchCamera", Value("front"), "switchCamera", {} },
             { "switchCamera", std::nullopt, "switchCamera", {} },
             { "startLocalPreview", Value::dictionary({}), "startLocalPreview:view:", { false, true } },
             { "startLocalPreview", Value::dictionary({ { "isFrontCamera", true } }), "startLocalPreview:view:", { true, true } },
             { "startRemoteView", Value::dictionary({ { "userId", "bob" } }), "startRemoteView:streamType:view:", { "bob", 0, true } },
             { "stopRemoteView", Value::dictionary({ { "userId", "bob" }, { "streamType", 2 } }), "stopRemoteView:streamType:", { "bob", 2 } },
             { "muteLocalVideo", Value::dictionary({ { "mute", true }, { "streamType", "2" } }), "muteLocalVideo:mute:", { 0, true } },
             { "setVideoMuteImage", Value::dictionary({ { "filePath", "none.png" } }), "setVideoMuteImage:fps:", { Value(), 30 } },
             { "setVideoMuteImage", Value::dictionary({ { "filePath", "none.png" }, { "fps", 5 } }), "setVideoMuteImage:fps:", { Value(), 5 } },
             { "setVideoEncoderParam", Value::dictionary({}), "setVideoEncoderParam:", { encoder({}) } },
             { "setVideoEncoderParam",
                 Value::dictionary({ { "videoResolution", 114 }, { "videoResolutionMode", 0 }, { "videoFps", 24 }, { "videoBitrate", "900" },
                     { "minVideoBitrate", 300 }, { "enableAdjustRes", true } }),
                 "setVideoEncoderParam:",
                 { encoder({ { "videoResolution", 114 }, { "resMode", 0 }, { "videoFps", 24 }, { "minVideoBitrate", 300 },
                     { "enableAdjustRes", true } }) } },
             { "setLocalRenderParams", Value::dictionary({ { "rotation", 90 }, { "fillMode", "1" }, { "mirrorType", 2 } }),
                 "setLocalRenderParams:", { render(90, 0, 2) } },
             { "setRemoteRenderParams", Value::dictionary({ { "userId", 3 }, { "fillMode", 1 } }), "setRemoteRenderParams:streamType:params:",
                 { Value(), 0, render(0, 1, 0) } },
             { "setRemoteRenderParams", Value::dictionary({ { "userId", "bob" }, { "streamType", 1 } }),
                 "setRemoteRenderParams:streamType:params:", { "bob", 1, render(0, 0, 0) } },
             { "enableEncSmallVideoStream", Value::dictionary({ { "enable", 1 }, { "videoFps", 10 } }), "enableEncSmallVideoStream:withQuality:",
                 { true, encoder({ { "videoFps", 10 } }) } },
             { "enableEncSmallVideoStream", Value::dictionary({ { "enable", "YES" } }), "enableEncSmallVideoStream:withQuality:",
                 { true, encoder({}) } },
             { "enableEncSmallVideoStream", Value::dictionary({ { "enable", "True" } }), "enableEncSmallVideoStream:withQuality:",
                 { true, encoder({}) } },
             { "enableEncSmallVideoStream", Value::dictionary({ { "enable", "1" } }), "enableEncSmallVideoStream:withQuality:",
                 { true, encoder({}) } },
             { "enableEncSmallVideoStream", Value::dictionary({ { "enable", "on" } }), "enableEncSmallVideoStream:withQuality:",
                 { false, encoder({}) } },
             { "enableEncSmallVideoStream", Value::dictionary({ { "enable", " 1" } }), "enableEncSmallVideoStream:withQuality:",
                 { false, encoder({}) } },
             { "enableEncSmallVideoStream", Value::dictionary({}), "enableEncSmallVideoStream:withQuality:", { false, encoder({}) } },
             { "snapshotVideo", Value::dictionary({}), "snapshotVideo:type:sourceType:completionBlock:", { Value(), 0, 0 } },
             { "snapshotVideo", Value::dictionary({ { "userId", "bob" }, { "streamType", 1 }, { "sourceType", 2 } }),
                 "snapshotVideo:type:sourceType:completionBlock:", { "bob", 1, 2 } },
             { "muteRemoteAudio", Value::dictionary({ { "userId", "bob" }, { "mute", true } }), "muteRemoteAudio:mute:", { "bob", true } },
             { "setRemoteAudioVolume", Value::dictionary({ { "userId", "bob" }, { "volume", 60 } }), "setRemoteAudioVolume:volume:", { "bob", 60 } },
             { "connectOtherRoom", Value::dictionary({ { "roomId", 5 }, { "userId", "carol" } }), "connectOtherRoom:",
                 { "{\"roomId\":5,\"userId\":\"carol\"}" } },
             { "callExperimentalAPI", Value::dictionary({ { "api", "x" }, { "params", Value::dictionary({ { "a", 1.5 } }) } }),
                 "callExperimentalAPI:", { "{\"api\":\"x\",\"params\":{\"a\":1.5}}" } },
             { "sendCustomCmdMsg", Value::dictionary({ { "cmdID", 3 }, { "data", "hé" }, { "reliable", true }, { "ordered", "yes" } }),
                 "sendCustomCmdMsg:data:reliable:ordered:", { 3, Value::Bytes { 'h', 0xC3, 0xA9 }, true, false } },
             { "sendCustomCmdMsg", Value::dictionary({ { "cmdID", "3" }, { "data", "" } }), "sendCustomCmdMsg:data:reliable:ordered:",
                 { 0, Value::Bytes {}, false, false } },
             { "startScreenCaptureInApp", Value::dictionary({ { "streamType", 2 }, { "videoFps", 8 } }), "startScreenCaptureInApp:encParam:",
                 { 2, encoder({ { "videoFps", 8 } }) } },
         }) {
        // The trace reads "none" when the case sends no argument.
        SCOPED_TRACE(std::string(c.method) + " " + (c.argument ? foundation::writeJson(*c.argument) : "none"));
        share();
        markEvents();
        call(c.method, c.argument);
        auto const calls = RoomCallLog::calls();
        // One call per case, since share() emptied the record just before.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].selector, c.selector);
        EXPECT_EQ(calls[0].arguments, c.arguments);
        // Conversions that fall back to defaults must do so silently, without an error event.
        for (auto const& event : events())
            EXPECT_NE(event.name, "onError");
    }
}

// Getters answer from the module: capture volume echoes the 35 just set, playout volume answers
// 100 without having been set, and stopScreenCapture answers 0.
TEST_F(TrtcCloud, AnswersTheGettersAndWhetherACustomMessageWent)
{
    share();
    call("setAudioCaptureVolume", 35);
    EXPECT_EQ(call("getAudioCaptureVolume"), Value(35));
    EXPECT_EQ(call("getAudioPlayoutVolume"), Value(100));
    EXPECT_EQ(call("stopScreenCapture"), Value(0));
    // Outside a room nothing goes, and says so; "data" that is not text sends nothing at all.
    EXPECT_EQ(call("sendCustomCmdMsg", Value::dictionary({ { "cmdID", 1 }, { "data", "hi" } })), Value(false));
    // Clears the false-returning call so the next check sees only what non-text data records.
    RoomCallLog::reset();
    // Null here, against false above, tells a refused argument apart from a message that could not
    // go.
    EXPECT_TRUE(call("sendCustomCmdMsg", Value::dictionary({ { "cmdID", 1 }, { "data", 5 } })).isNull());
    EXPECT_EQ(selectors(), std::vector<std::string> {});
}

// The store is reached through sharedInstance and keyed by string: an existing entry for a user is
// kept, a viewId makes a new view under that key, a user without an entry gets one made, and
// startLocalPreview makes the local preview view.
TEST_F(TrtcCloud, RemoteViewsComeFromTheViewStoreUnderTheViewIdOrTheUser)
{
    share();
    auto store = TRTCCloudKavoAppViewStore::sharedInstance();
    auto placed = objc::make<uikit::UIView>();
    store->setPreviewView("bob", placed);
    call("startRemoteView", Value::dictionary({ { "userId", "bob" } }));
    // The view already placed for the user is the one still stored, not replaced.
    EXPECT_EQ(store->previewViewForKey("bob"), placed);
    // A "viewId" replaces the user's entry even when it has none: a new view stored under it.
    call("startRemoteView", Value::dictionary({ { "userId", "bob" }, { "viewId", "big" } }));
    auto made = store->previewViewForKey("big");
    ASSERT_TRUE(made);
    EXPECT_NE(made, placed);
    // A user with no stored view gets one made under the user id.
    call("startRemoteView", Value::dictionary({ { "userId", "carol" } }));
    EXPECT_TRUE(store->previewViewForKey("carol"));
    call("startLocalPreview", Value::dictionary({}));
    EXPECT_TRUE(store->localPreviewView());
}

// With the reported system major version at 12, in-app capture fires one error; then, after the
// shared instance is destroyed, ReplayKit capture still reaches the SDK and opens one broadcast
// sheet.
TEST_F(TrtcCloud, ScreenCaptureInAppNeedsSystem13AndReplayKitCaptureLaunchesTheBroadcastSheet)
{
    share();
    // Overrides the system version the device info reports; the reset that follows restores it for
    // the rest of the test.
    JTDeviceOSInfo::setSystemVersion(systemVersionCodeForMajor(12));
    call("startScreenCaptureInApp", Value::dictionary({ { "streamType", 0 } }));
    auto fired = events();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].params, data({ -1, "startScreenCaptureInApp: only supports iOS 13.0 and above" }));
    JTDeviceOSInfo::reset();

    // Destroying and clearing first means the ReplayKit call is checked against an empty record
    // with no shared instance in place.
    call("destroySharedInstance");
    RoomCallLog::reset();
    // The launcher lives for the process: past its debounce of an earlier test's launch.
    loop.advance(BroadcastLauncher::sharedInstance()->prevLaunchEventTime() + 5);
    call("startScreenCaptureByReplaykit", Value::dictionary({ { "streamType", 0 }, { "appGroup", "group.app" } }));
    EXPECT_EQ(selectors(), std::vector<std::string> { "startScreenCaptureByReplaykit:encParam:appGroup:" })
        << "the shared object, even without sharedInstance";
    // One sheet for this one launch.
    EXPECT_EQ(replaykit::RPSystemBroadcastPickerView::openedBroadcastSheets().size(), 1u);
}

// Runs twice, before any sharedInstance and after destroySharedInstance; in both the module has no
// cloud. Of all the calls, only enterRoom's framework announcement is recorded, getters answer 0,
// sendCustomCmdMsg answers null, and only the argument error below fires.
TEST_F(TrtcCloud, WithoutTheSharedObjectOnlySharedCallsReachTheSdkAndGettersAnswerZero)
{
    for (bool const destroyed : { false, true }) {
        SCOPED_TRACE(destroyed ? "after destroySharedInstance" : "before sharedInstance");
        if (destroyed) {
            share();
            call("destroySharedInstance");
        }
        // Null when no shared object exists, which both passes rely on.
        auto gone = module()->cloud();
        EXPECT_FALSE(gone);
        // Cleared after share and destroy so their calls are not counted.
        RoomCallLog::reset();
        markEvents();
        call("enterRoom", validRoom());
        call("startLocalPreview", Value::dictionary({}));
        call("setAudioCaptureVolume", 20);
        call("switchCamera", true);
        call("exitRoom");
        call("snapshotVideo", Value::dictionary({}));
        EXPECT_EQ(call("getAudioCaptureVolume"), Value(0));
        EXPECT_EQ(call("getAudioPlayoutVolume"), Value(0));
        EXPECT_EQ(call("pauseScreenCapture"), Value(0));
        EXPECT_TRUE(call("sendCustomCmdMsg", Value::dictionary({ { "data", "x" } })).isNull());
        EXPECT_EQ(selectors(), std::vector<std::string> { "callExperimentalAPI:" });
        // An argument error still fires without a cloud, so validation does not depend on the
        // shared object.
        call("switchRole", "x");
        // Moving the clock lets any timed events come due before events() reads, so a single event
        // shows none came.
        loop.advance(1);
        auto const fired = events();
        ASSERT_EQ(fired.size(), 1u) << "no service events, one argument error";
        EXPECT_EQ(fired[0].params, data({ -1, "switchRole: invalid role" }));
    }
}

}

namespace {

// Sends three rooms that fail validation and one that enters, has the SDK report an error from its
// own thread, then exits; every event's JSON, every system log line and every recorded call is
// scanned for the signature and private map key text.
TEST_F(TrtcCloud, CredentialsReachTheSdkOnlyNeverALogLineAnEventOrTheCallRecord)
{
    foundation::SystemLog::clear();
    share();
    auto const room = with(validRoom(), "privateMapKey", "PMK-secret");
    call("enterRoom", with(room, "roomId", "123"));
    call("enterRoom", with(room, "appScene", "x"));
    call("enterRoom", with(room, "sdkAppId", -5));
    call("enterRoom", room);
    loop.advance(1);
    // emit on Thread::sdk delivers the error as the SDK's thread would; events() waits for
    // background work, so it is included.
    module()->cloud()->emit(RoomCloud::Thread::sdk, [](roomsdk::RoomCloudDelegate& d) { d.onError(-3301, "enter failed", Value()); });
    call("exitRoom");
    auto const fired = events();
    // Three validation errors plus the SDK's error make at least four.
    ASSERT_GE(fired.size(), 4u);
    for (auto const& secret : { "SIG-alice-secret", "PMK-secret" }) {
        for (auto const& event : fired)
            EXPECT_EQ(foundation::writeJson(event.params).find(secret), std::string::npos) << event.name;
        for (auto const& line : foundation::SystemLog::lines())
            EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
        for (auto const& made : RoomCallLog::calls())
            EXPECT_EQ(foundation::writeJson(Value(made.arguments)).find(secret), std::string::npos) << made.selector;
    }
    // Only the valid room reached the entry call; the three invalid ones stopped before the SDK.
    EXPECT_EQ(RoomCallLog::callsTo("enterRoom:appScene:").size(), 1u);
}

// Turns recording off, which the fixture's constructor had turned on, then runs fifty full cycles
// with distinct credentials and a large message; the record must stay empty.
TEST_F(TrtcCloud, TheCallRecordKeepsNothingUnlessATestTurnsItOn)
{
    // As a shipped host runs: the record off, as a fresh process has it.
    roomsdk::RoomCallLog::setRecording(false);
    // Fifty cycles so that anything kept across them would show as a non-empty record.
    for (int n = 0; n < 50; ++n) {
        call("sharedInstance");
        call("enterRoom", with(with(validRoom(), "userSig", "SIG-" + std::to_string(n)), "privateMapKey", "PMK-" + std::to_string(n)));
        loop.advance(1);
        // 256 * 1024 gives 262144 characters per message.
        call("sendCustomCmdMsg", Value::dictionary({ { "cmdID", 1 }, { "data", std::string(256 * 1024, 'x') } }));
        call("exitRoom");
        call("destroySharedInstance");
    }
    // Drains background work and the main loop so no late call is still pending when the record is
    // checked.
    events();
    EXPECT_TRUE(RoomCallLog::calls().empty());
}

}

namespace {

// Builds app/www and app/doc in a scratch folder, writes the same PNG into both and into the
// scratch folder itself, points the instance's path context at the two folders, then checks which
// filePath forms let setVideoMuteImage read the image.
TEST_F(TrtcCloud, TheMuteImageIsReadOnlyInsideThePagesScriptRoots)
{
    testsupport::ScratchFolder scratch;
    auto const www = scratch.path() / "app" / "www";
    auto const documents = scratch.path() / "app" / "doc";
    std::filesystem::create_directories(www);
    std::filesystem::create_directories(documents);
    // 4 by 4 pixels at 4 bytes each: 64 bytes, all 0x80, enough to encode a valid PNG.
    std::vector<std::uint8_t> const pixels(4 * 4 * 4, 0x80);
    auto const png = uikit::UIImagePNGRepresentation(uikit::UIImage::imageWithRGBA(4, 4, std::span<std::uint8_t const>(pixels)).get());
    ASSERT_TRUE(png);
    // outside.png sits in the scratch folder, outside both roots, as the target of the escape
    // cases.
    for (auto const& file : { www / "mute.png", documents / "mute.png", scratch.path() / "outside.png" })
        ASSERT_TRUE(foundation::NSFileManager::defaultManager().writeFileAtomically(file, png->bytes()));
    // The two roots that bare names and the "_www/" and "_doc/" prefixes resolve against.
    instance->setPathContext(JTPathContext(www, documents));

    struct Case {
        std::string path;
        bool read;
    };
    for (auto const& c : std::initializer_list<Case> {
             { "mute.png", true },
             { "_www/mute.png", true },
             { "_doc/mute.png", true },
             { (www / "mute.png").string(), true },
             { "../outside.png", false },
             { "_doc/../../outside.png", false },
             { (scratch.path() / "outside.png").string(), false },
             { "file://" + (scratch.path() / "outside.png").string(), false },
         }) {
        SCOPED_TRACE(c.path);
        share();
        call("setVideoMuteImage", Value::dictionary({ { "filePath", c.path }, { "fps", 10 } }));
        auto const calls = RoomCallLog::callsTo("setVideoMuteImage:fps:");
        ASSERT_EQ(calls.size(), 1u);
        // The record shows a read image as true and a refused one as null; fps 10 passes through
        // either way.
        EXPECT_EQ(calls[0].arguments, (Value::Array { c.read ? Value(true) : Value(), 10 }));
    }
}

}
