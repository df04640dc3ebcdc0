/*
 * Declares the records that the rooms SDK's callbacks carry and the delegate interface they arrive
 * through. RoomCloud passes each callback around as a function over RoomCloudDelegate&, so a
 * callback is written once as a lambda and run against each delegate on the thread emit() picks.
 * RoomSimulation builds its callbacks this way: it fills RoomStatistics, and it raises peer,
 * stream, message and statistics events at the times the simulated device's room gives. A delegate
 * overrides only the callbacks it handles.
 */
#pragma once

// What the rooms SDK tells its delegates: every callback of the service, each with a default
// that does nothing. Texts and dictionaries the SDK may leave out are optional (a null Value is
// an absent dictionary). Callbacks come on the thread the SDK chooses: its own for the room's
// events (room_cloud.h).

#include "platform/foundation/value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace roomsdk {

using OptionalText = std::optional<std::string>;

// One user's link quality; onNetworkQuality passes one of these on its own and a list of them.
struct RoomQualityInfo {
    OptionalText userId;
    std::int64_t quality { 0 };
};

// One user's volume; onUserVoiceVolume passes a list of these.
struct RoomVolumeInfo {
    OptionalText userId;
    std::uint64_t volume { 0 };
};

// One local stream's figures, added to a report by RoomCloud::addLocalStatistics before the
// simulation raises onStatistics; fields it does not set stay zero.
struct RoomLocalStatistics {
    std::uint32_t width { 0 }, height { 0 }, frameRate { 0 }, videoBitrate { 0 }, audioSampleRate { 0 }, audioBitrate { 0 };
    std::int64_t streamType { 0 };
    std::uint32_t audioCaptureState { 0 };
};

// One remote user's figures. The simulation fills the size, frame rate and bitrate only while the
// peer publishes its camera, and the audio rates only while it publishes its microphone; packet
// losses, delays and block times stay zero.
struct RoomRemoteStatistics {
    OptionalText userId;
    std::uint32_t audioPacketLoss { 0 }, videoPacketLoss { 0 }, width { 0 }, height { 0 }, frameRate { 0 }, videoBitrate { 0 },
        audioSampleRate { 0 }, audioBitrate { 0 }, jitterBufferDelay { 0 }, point2PointDelay { 0 }, audioTotalBlockTime { 0 },
        audioBlockRate { 0 }, videoTotalBlockTime { 0 }, videoBlockRate { 0 };
    std::int64_t streamType { 0 };
};

// A whole report for onStatistics. In the simulation the CPU and round-trip figures are fixed,
// upLoss and downLoss stay zero, receivedBytes counts the bytes of peers' custom messages
// delivered so far, and sentBytes comes from RoomCloud.
struct RoomStatistics {
    std::uint32_t appCpu { 0 }, systemCpu { 0 }, upLoss { 0 }, downLoss { 0 }, rtt { 0 }, gatewayRtt { 0 };
    std::uint64_t sentBytes { 0 }, receivedBytes { 0 };
    std::vector<RoomLocalStatistics> localStatistics;
    std::vector<RoomRemoteStatistics> remoteStatistics;
};

struct RoomSpeedTestResult {
    bool success { false };
    OptionalText errMsg;
    OptionalText ip;
    std::int64_t quality { 0 };
    float upLostRate { 0 }, downLostRate { 0 };
    std::uint32_t rtt { 0 };
    std::int64_t availableUpBandwidth { 0 }, availableDownBandwidth { 0 };
};

// Callbacks take their data by value or const reference, so one report built by the simulation can
// be handed to each delegate in turn.
class RoomCloudDelegate {
public:
    // Virtual so that a delegate can be destroyed through this base.
    virtual ~RoomCloudDelegate() = default;

    virtual void onError(std::int32_t, OptionalText, foundation::Value) { }
    virtual void onWarning(std::uint32_t, OptionalText, foundation::Value) { }
    virtual void onEnterRoom(std::int64_t) { }
    virtual void onExitRoom(std::int64_t) { }
    virtual void onSwitchRole(std::int32_t, OptionalText) { }
    virtual void onSwitchRoom(std::int32_t, OptionalText) { }
    virtual void onConnectOtherRoom(OptionalText, std::int32_t, OptionalText) { }
    virtual void onDisconnectOtherRoom(std::int32_t, OptionalText) { }
    virtual void onRemoteUserEnterRoom(OptionalText) { }
    // The second value is a reason; the simulation passes 0 when a peer leaves at its scheduled
    // time.
    virtual void onRemoteUserLeaveRoom(OptionalText, std::int64_t) { }
    // The simulation raises this with true when a peer starts publishing its camera and false when
    // it stops; a peer that leaves stops publishing but gets no false here.
    virtual void onUserVideoAvailable(OptionalText, bool) { }
    virtual void onUserSubStreamAvailable(OptionalText, bool) { }
    // Likewise for a peer's microphone.
    virtual void onUserAudioAvailable(OptionalText, bool) { }
    // An absent or empty user id is the local user.
    virtual void onFirstVideoFrame(OptionalText, std::int64_t, std::int32_t, std::int32_t) { }
    virtual void onFirstAudioFrame(OptionalText) { }
    virtual void onSendFirstLocalVideoFrame(std::int64_t) { }
    virtual void onSendFirstLocalAudioFrame() { }
    virtual void onRemoteVideoStatusUpdated(OptionalText, std::int64_t, std::uint64_t, std::uint64_t, foundation::Value) { }
    virtual void onUserVideoSizeChanged(OptionalText, std::int64_t, std::int32_t, std::int32_t) { }
    virtual void onNetworkQuality(RoomQualityInfo const&, std::vector<RoomQualityInfo> const&) { }
    // In the simulation this is raised once every statisticsEvery seconds of the device's room
    // settings, counted from the room's start.
    virtual void onStatistics(RoomStatistics const&) { }
    virtual void onSpeedTestResult(RoomSpeedTestResult const&) { }
    virtual void onConnectionLost() { }
    virtual void onTryToReconnect() { }
    virtual void onConnectionRecovery() { }
    virtual void onCameraDidReady() { }
    virtual void onMicDidReady() { }
    virtual void onAudioRouteChanged(std::int64_t, std::int64_t) { }
    virtual void onUserVoiceVolume(std::vector<RoomVolumeInfo> const&, std::int64_t) { }
    // "onRecvCustomCmdMsgUserId:cmdID:seq:message:"; absent bytes are nullopt.
    virtual void onRecvCustomCmdMsgUserId(OptionalText, std::int64_t, std::uint32_t, std::optional<foundation::Value::Bytes>) { }
    virtual void onMissCustomCmdMsgUserId(OptionalText, std::int64_t, std::int64_t, std::int64_t) { }
    virtual void onRecvSEIMsg(OptionalText, foundation::Value::Bytes) { }
    virtual void onStartPublishing(std::int32_t, OptionalText) { }
    virtual void onStopPublishing(std::int32_t, OptionalText) { }
    virtual void onStartPublishCDNStream(std::int32_t, OptionalText) { }
    virtual void onStopPublishCDNStream(std::int32_t, OptionalText) { }
    virtual void onSetMixTranscodingConfig(std::int32_t, OptionalText) { }
    virtual void onScreenCaptureStarted() { }
    virtual void onScreenCapturePaused(std::int32_t) { }
    virtual void onScreenCaptureResumed(std::int32_t) { }
    virtual void onScreenCaptureStoped(std::int32_t) { }
    virtual void onLocalRecordBegin(std::int64_t, OptionalText) { }
    virtual void onLocalRecording(std::int64_t, OptionalText) { }
    virtual void onLocalRecordComplete(std::int64_t, OptionalText) { }
};

}
