/*
 * Tests how the cloud module turns SDK delegate callbacks into page events, and how it answers
 * snapshotVideo. A table pairs each callback, run on the SDK thread through the module's cloud,
 * with the event name and data array the page must see. markEvents and events bound what each case
 * fired. The snapshot tests start local and remote streams, ask for snapshots, and decode the
 * returned base64 text into a JPEG to compare its size and colours with the stream's drawn
 * picture.
 */
#include "trtc_cloud_fixture.h"

#include "platform/foundation/base64.h"
#include "platform/image/jpeg_codec.h"
#include "platform/roomsdk/room_stream_view.h"
#include "platform/uikit/drawing/register_drawing_classes.h"
#include "platform/uikit/ui_image.h"
#include "tests/support/pixel_probes.h"
#include "rooms/views/trtc_cloud_kavo_app_view_store.h"

#include <cstdint>
#include <functional>
#include <limits>

namespace {

using foundation::Value;
using roomsdk::RoomCloud;
using roomsdk::RoomCloudDelegate;

class TrtcCloudEvents : public roomstest::TrtcCloudFixture {
protected:
    // Snapshots draw the view.
    TrtcCloudEvents() { uikit::registerDrawingClasses(); }
};

TEST_F(TrtcCloudEvents, EachSdkCallbackIsItsPageEventWithItsData)
{
    // One row: the callback to invoke on the delegate, the event it must raise, and the array
    // expected under "data".
    struct Case {
        std::function<void(RoomCloudDelegate&)> callback;
        char const* event;
        Value::Array data;
    };
    auto const info = Value::dictionary({ { "k", 1 } });
    // The largest unsigned 64-bit value; the expected data casts it to double, so such counters
    // are expected to reach the page as doubles.
    std::uint64_t const huge = std::numeric_limits<std::uint64_t>::max();
    roomsdk::RoomStatistics statistics;
    statistics.appCpu = 1, statistics.systemCpu = 2, statistics.upLoss = 3, statistics.downLoss = 4, statistics.rtt = 5,
    statistics.gatewayRtt = 6, statistics.sentBytes = huge, statistics.receivedBytes = 8;
    // One local entry's positional fields; localEntry below gives the names they must appear
    // under.
    statistics.localStatistics.push_back({ 640, 360, 15, 550, 48000, 64, 0, 1 });
    roomsdk::RoomRemoteStatistics remote;
    // Only three remote fields are set; remoteEntry expects every other field, the user id
    // included, at its empty or zero value.
    remote.width = 320, remote.videoBlockRate = 9, remote.streamType = 1;
    statistics.remoteStatistics.push_back(remote);
    auto const remoteEntry = Value::dictionary({ { "userId", "" }, { "audioPacketLoss", 0 }, { "videoPacketLoss", 0 }, { "width", 320 },
        { "height", 0 }, { "frameRate", 0 }, { "videoBitrate", 0 }, { "audioSampleRate", 0 }, { "audioBitrate", 0 },
        { "jitterBufferDelay", 0 }, { "point2PointDelay", 0 }, { "audioTotalBlockTime", 0 }, { "audioBlockRate", 0 },
        { "videoTotalBlockTime", 0 }, { "videoBlockRate", 9 }, { "streamType", 1 } });
    // Builds the expected statistics dictionary; the page keys sendBytes and receiveBytes differ
    // from the struct's sentBytes and receivedBytes.
    auto const statisticsValue = [](Value::Array locals, Value::Array remotes, Value sent) {
        return Value::dictionary({ { "appCpu", 1 }, { "systemCpu", 2 }, { "upLoss", 3 }, { "downLoss", 4 }, { "rtt", 5 },
            { "gatewayRtt", 6 }, { "sendBytes", sent }, { "receiveBytes", 8 }, { "localArray", Value(std::move(locals)) },
            { "remoteArray", Value(std::move(remotes)) } });
    };
    auto const localEntry = Value::dictionary({ { "width", 640 }, { "height", 360 }, { "frameRate", 15 }, { "videoBitrate", 550 },
        { "audioSampleRate", 48000 }, { "audioBitrate", 64 }, { "streamType", 0 }, { "audioCaptureState", 1 } });
    roomsdk::RoomStatistics quiet;
    // The absent error text and ip become empty strings in speedValue, and the float rates 0.5 and
    // 0.25 pass unchanged as doubles.
    roomsdk::RoomSpeedTestResult speed { true, std::nullopt, std::nullopt, 2, 0.5f, 0.25f, 30, 800, 900 };
    auto const speedValue = Value::dictionary({ { "success", true }, { "errMsg", "" }, { "ip", "" }, { "quality", 2 }, { "upLostRate", 0.5 },
        { "downLostRate", 0.25 }, { "rtt", 30 }, { "availableUpBandwidth", 800 }, { "availableDownBandwidth", 900 } });
    // Text ending in a byte that is not valid UTF-8.
    std::string const badByte { 'o', 'k', static_cast<char>(0xFF) };

    // An absent message or a null info ends the data array at that point, so an absent message
    // also drops the info after it. Absent user ids become empty strings instead. A received
    // command's bytes arrive as text: none or empty gives "", and an invalid byte becomes the
    // replacement character. Its event drops the UserId suffix that the missed-command event
    // keeps, and SEI bytes arrive as base64.
    for (auto const& c : std::initializer_list<Case> {
             { [&](auto& d) { d.onError(-1301, "camera failed", info); }, "onError", { -1301, "camera failed", info } },
             { [](auto& d) { d.onError(-1301, "camera failed", Value()); }, "onError", { -1301, "camera failed" } },
             { [&](auto& d) { d.onError(-1301, std::nullopt, info); }, "onError", { -1301 } },
             { [&](auto& d) { d.onWarning(1103u, "slow", info); }, "onWarning", { 1103, "slow", info } },
             { [](auto& d) { d.onEnterRoom(200); }, "onEnterRoom", { 200 } },
             { [](auto& d) { d.onEnterRoom(-3301); }, "onEnterRoom", { -3301 } },
             { [](auto& d) { d.onExitRoom(1); }, "onExitRoom", { 1 } },
             { [](auto& d) { d.onSwitchRole(0, ""); }, "onSwitchRole", { 0, "" } },
             { [](auto& d) { d.onSwitchRoom(-1, "no"); }, "onSwitchRoom", { -1, "no" } },
             { [](auto& d) { d.onConnectOtherRoom("carol", 0, "ok"); }, "onConnectOtherRoom", { "carol", 0, "ok" } },
             { [](auto& d) { d.onDisconnectOtherRoom(0, "ok"); }, "onDisconnectOtherRoom", { 0, "ok" } },
             { [](auto& d) { d.onRemoteUserEnterRoom("bob"); }, "onRemoteUserEnterRoom", { "bob" } },
             { [](auto& d) { d.onRemoteUserLeaveRoom("bob", 2); }, "onRemoteUserLeaveRoom", { "bob", 2 } },
             { [](auto& d) { d.onUserVideoAvailable("bob", true); }, "onUserVideoAvailable", { "bob", true } },
             { [](auto& d) { d.onUserSubStreamAvailable("bob", false); }, "onUserSubStreamAvailable", { "bob", false } },
             { [](auto& d) { d.onUserAudioAvailable("bob", true); }, "onUserAudioAvailable", { "bob", true } },
             { [](auto& d) { d.onFirstVideoFrame(std::nullopt, 0, 640, 360); }, "onFirstVideoFrame", { "", 0, 640, 360 } },
             { [](auto& d) { d.onFirstVideoFrame("bob", 1, 320, 180); }, "onFirstVideoFrame", { "bob", 1, 320, 180 } },
             { [](auto& d) { d.onFirstAudioFrame("bob"); }, "onFirstAudioFrame", { "bob" } },
             { [](auto& d) { d.onSendFirstLocalVideoFrame(2); }, "onSendFirstLocalVideoFrame", { 2 } },
             { [](auto& d) { d.onSendFirstLocalAudioFrame(); }, "onSendFirstLocalAudioFrame", {} },
             { [&](auto& d) { d.onRemoteVideoStatusUpdated("bob", 0, huge, 3, info); }, "onRemoteVideoStatusUpdated",
                 { "bob", 0, static_cast<double>(huge), 3, info } },
             { [](auto& d) { d.onUserVideoSizeChanged("bob", 0, 720, 1280); }, "onUserVideoSizeChanged", { "bob", 0, 720, 1280 } },
             { [](auto& d) { d.onNetworkQuality({ std::nullopt, 1 }, { { "bob", 2 }, { std::nullopt, 6 } }); }, "onNetworkQuality",
                 { Value::dictionary({ { "userId", "" }, { "quality", 1 } }),
                     Value::array({ Value::dictionary({ { "userId", "bob" }, { "quality", 2 } }),
                         Value::dictionary({ { "userId", "" }, { "quality", 6 } }) }) } },
             { [&](auto& d) { d.onStatistics(statistics); }, "onStatistics",
                 { statisticsValue({ localEntry }, { remoteEntry }, static_cast<double>(huge)) } },
             { [&](auto& d) { d.onStatistics(quiet); }, "onStatistics",
                 { Value::dictionary({ { "appCpu", 0 }, { "systemCpu", 0 }, { "upLoss", 0 }, { "downLoss", 0 }, { "rtt", 0 }, { "gatewayRtt", 0 },
                     { "sendBytes", 0 }, { "receiveBytes", 0 }, { "localArray", Value::array({}) }, { "remoteArray", Value::array({}) } }) } },
             { [&](auto& d) { d.onSpeedTestResult(speed); }, "onSpeedTestResult", { speedValue } },
             { [](auto& d) { d.onConnectionLost(); }, "onConnectionLost", {} },
             { [](auto& d) { d.onTryToReconnect(); }, "onTryToReconnect", {} },
             { [](auto& d) { d.onConnectionRecovery(); }, "onConnectionRecovery", {} },
             { [](auto& d) { d.onCameraDidReady(); }, "onCameraDidReady", {} },
             { [](auto& d) { d.onMicDidReady(); }, "onMicDidReady", {} },
             { [](auto& d) { d.onAudioRouteChanged(1, 0); }, "onAudioRouteChanged", { 1, 0 } },
             { [&](auto& d) { d.onUserVoiceVolume({ { std::nullopt, 40 }, { "bob", huge } }, 55); }, "onUserVoiceVolume",
                 { Value::array({ Value::dictionary({ { "userId", "" }, { "volume", 40 } }),
                       Value::dictionary({ { "userId", "bob" }, { "volume", static_cast<double>(huge) } }) }),
                     55 } },
             { [](auto& d) { d.onRecvCustomCmdMsgUserId("bob", 1, 7u, Value::Bytes { 'h', 'i' }); }, "onRecvCustomCmdMsg", { "bob", 1, 7, "hi" } },
             { [](auto& d) { d.onRecvCustomCmdMsgUserId("bob", 1, 8u, Value::Bytes {}); }, "onRecvCustomCmdMsg", { "bob", 1, 8, "" } },
             { [](auto& d) { d.onRecvCustomCmdMsgUserId("bob", 1, 9u, std::nullopt); }, "onRecvCustomCmdMsg", { "bob", 1, 9, "" } },
             { [&](auto& d) { d.onRecvCustomCmdMsgUserId("bob", 2, 10u, Value::Bytes(badByte.begin(), badByte.end())); }, "onRecvCustomCmdMsg",
                 { "bob", 2, 10, "ok\xEF\xBF\xBD" } },
             { [](auto& d) { d.onMissCustomCmdMsgUserId("bob", 1, -1, 3); }, "onMissCustomCmdMsgUserId", { "bob", 1, -1, 3 } },
             { [](auto& d) { d.onRecvSEIMsg("bob", Value::Bytes { 0x00, 0xFF, 0x80 }); }, "onRecvSEIMsg", { "bob", "AP+A" } },
             { [](auto& d) { d.onStartPublishing(0, "ok"); }, "onStartPublishing", { 0, "ok" } },
             { [](auto& d) { d.onStopPublishing(0, "ok"); }, "onStopPublishing", { 0, "ok" } },
             { [](auto& d) { d.onStartPublishCDNStream(-1, "no"); }, "onStartPublishCDNStream", { -1, "no" } },
             { [](auto& d) { d.onStopPublishCDNStream(0, std::nullopt); }, "onStopPublishCDNStream", { 0 } },
             { [](auto& d) { d.onSetMixTranscodingConfig(0, "ok"); }, "onSetMixTranscodingConfig", { 0, "ok" } },
             { [](auto& d) { d.onScreenCaptureStarted(); }, "onScreenCaptureStarted", {} },
             { [](auto& d) { d.onScreenCapturePaused(1); }, "onScreenCapturePaused", { 1 } },
             { [](auto& d) { d.onScreenCaptureResumed(1); }, "onScreenCaptureResumed", { 1 } },
             { [](auto& d) { d.onScreenCaptureStoped(0); }, "onScreenCaptureStoped", { 0 } },
             { [](auto& d) { d.onLocalRecordBegin(0, "/doc/a.mp4"); }, "onLocalRecordBegin", { 0, "/doc/a.mp4" } },
             { [](auto& d) { d.onLocalRecording(1500, "/doc/a.mp4"); }, "onLocalRecording", { 1500, "/doc/a.mp4" } },
             { [](auto& d) { d.onLocalRecordComplete(0, "/doc/a.mp4"); }, "onLocalRecordComplete", { 0, "/doc/a.mp4" } },
         }) {
        SCOPED_TRACE(c.event);
        share();
        // Marking first makes events() return only what this case fired.
        markEvents();
        // Runs the callback on the SDK thread through the cloud's emit.
        module()->cloud()->emit(RoomCloud::Thread::sdk, c.callback);
        auto const fired = events();
        // Each callback must raise exactly one event.
        ASSERT_EQ(fired.size(), 1u);
        EXPECT_EQ(fired[0].name, c.event);
        EXPECT_EQ(fired[0].params, data(c.data));
    }
    // Decoding the SEI text shows its zero and high bytes survive the base64 step.
    auto const sei = foundation::base64Decoded("AP+A");
    EXPECT_EQ(sei, (std::vector<std::uint8_t> { 0x00, 0xFF, 0x80 })) << "the page decodes the SEI text back to its bytes";
}

// A pixel of a JPEG against the picture it encodes.
bool nearColour(std::uint32_t decoded, std::uint32_t drawn) { return testsupport::isColour(decoded, drawn, 8); }

TEST_F(TrtcCloudEvents, ASnapshotIsTheStreamsPictureAsJpegInBase64LinesAndNothingWithoutAStreamOrAModule)
{
    share();
    // No view is placed for either stream: the module's own views have no size.
    call("startLocalPreview", Value::dictionary({}));
    call("startRemoteView", Value::dictionary({ { "userId", "dave" } }));
    ASSERT_EQ(TRTCCloudKavoAppViewStore::sharedInstance()->localPreviewView()->frame().size.width, 0);
    struct Case {
        char const* userId;
        char const* drawnAs;
    };
    // An empty user id selects the local stream, drawn as "local"; a named user selects that
    // remote stream.
    for (auto const& c : { Case { "", "local" }, Case { "dave", "dave" } }) {
        SCOPED_TRACE(c.drawnAs);
        markEvents();
        call("snapshotVideo", Value::dictionary({ { "userId", c.userId } }));
        auto const fired = events();
        ASSERT_EQ(fired.size(), 1u);
        EXPECT_EQ(fired[0].name, "onSnapshotComplete");
        auto const text = fired[0].params["data"][0].asString();
        ASSERT_GT(text.size(), 64u);
        // Walks the text line by line: each line ends in CRLF and holds exactly 64 characters, and
        // the final piece holds at most 64.
        for (std::size_t at = 0;;) {
            auto const end = text.find("\r\n", at);
            if (end == std::string::npos) {
                EXPECT_LE(text.size() - at, 64u);
                break;
            }
            EXPECT_EQ(end - at, 64u) << "line at " << at;
            at = end + 2;
        }
        auto const jpeg = foundation::base64Decoded(text);
        ASSERT_TRUE(jpeg);
        ASSERT_GE(jpeg->size(), 3u);
        // Every JPEG starts with the bytes FF D8 FF.
        EXPECT_EQ((std::vector<std::uint8_t>(jpeg->begin(), jpeg->begin() + 3)), (std::vector<std::uint8_t> { 0xFF, 0xD8, 0xFF }));
        auto const image = uikit::UIImage::imageWithData(foundation::NSData::create(*jpeg));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size().width, roomsdk::kStreamSize.width);
        EXPECT_EQ(image->size().height, roomsdk::kStreamSize.height);
        // The stream's colour, away from its label.
        auto const drawn = roomsdk::streamPicture(c.drawnAs);
        ASSERT_TRUE(drawn);
        // Two pixels, one near a corner and one toward the far side, must match the stream's
        // picture within nearColour's tolerance of 8, which allows for JPEG loss.
        EXPECT_TRUE(nearColour(image->pixelAt(10, 10), drawn->pixelAt(10, 10)));
        EXPECT_TRUE(nearColour(image->pixelAt(600, 330), drawn->pixelAt(600, 330)));
    }
    // Without this, the colour checks would also pass if both streams were drawn alike.
    EXPECT_FALSE(nearColour(roomsdk::streamPicture("local")->pixelAt(10, 10), roomsdk::streamPicture("dave")->pixelAt(10, 10)))
        << "the two streams tell apart";

    // A user whose stream is not received, and a local stream no longer previewed: an empty
    // data array.
    markEvents();
    // For a user whose stream is not received, and for a stopped local preview, the completion
    // still fires, with an empty data array.
    call("snapshotVideo", Value::dictionary({ { "userId", "nobody" } }));
    call("stopLocalPreview");
    call("snapshotVideo", Value::dictionary({}));
    auto fired = events();
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0].params, data({}));
    EXPECT_EQ(fired[1].params, data({}));

    // The module gone before the completion: nothing.
    markEvents();
    call("snapshotVideo", Value::dictionary({}));
    // The weak reference shows that a pending snapshot does not keep the module alive once the
    // instance is destroyed.
    Weak<TRTCCloudImpl> held(module().get());
    instance->destroyInstance();
    instance = nullptr;
    EXPECT_TRUE(held.expired()) << "the pending completion holds the module weakly";
    // Running the loop lets the pending completion run; with the module gone, it must send
    // nothing.
    loop.runUntilIdle();
    EXPECT_TRUE(events().empty());
}

TEST_F(TrtcCloudEvents, ASnapshotOfAStreamShownInAHugeViewIsAtTheStreamsSize)
{
    share();
    call("startLocalPreview", Value::dictionary({}));
    // A view of 30000 by 30000 is far larger than the stream, yet the snapshot must still come out
    // at the stream's own size.
    TRTCCloudKavoAppViewStore::sharedInstance()->localPreviewView()->setFrame({ { 0, 0 }, { 30000, 30000 } });
    markEvents();
    call("snapshotVideo", Value::dictionary({}));
    auto const fired = events();
    ASSERT_EQ(fired.size(), 1u);
    auto const jpeg = foundation::base64Decoded(fired[0].params["data"][0].asString());
    ASSERT_TRUE(jpeg);
    auto const image = uikit::UIImage::imageWithData(foundation::NSData::create(*jpeg));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size().width, roomsdk::kStreamSize.width);
    EXPECT_EQ(image->size().height, roomsdk::kStreamSize.height);
}

}
