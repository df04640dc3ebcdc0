#pragma once

// The page module through which scripts drive the rooms SDK's cloud object: enter and leave
// rooms, publish camera and microphone, show remote streams in the view store's views, tune
// encoding and rendering, audio, beauty, screen sharing and custom messages.
//
// Every export is synchronous except startScreenCaptureByReplaykit: (asynchronous, without a
// callback). Exports answer nothing but the getters, the screen-capture controls and
// sendCustomCmdMsg:; results and failures reach the page as global events (room_event.h):
// each argument error is "onError" [code, text] and then nothing is called; every SDK callback
// is its own event (trtc_cloud_impl_events.cpp).
//
// mTRTCCloud is set by sharedInstance and cleared by destroySharedInstance: without it the
// calls that go through it do nothing and the getters answer 0, while the framework
// announcement of enterRoom: and startScreenCaptureByReplaykit: always reach the shared object.
// The user's signature and private map key reach the SDK only: never a log line, an event or an
// error text.
//
// SEI messages are bytes, which the runtime hands to pages as text (and would turn bytes that
// are not UTF-8 into U+FFFD), so "onRecvSEIMsg" carries them as Base64 text.
//
// Threading: exports run on the calling thread (the main thread from pages) and call the SDK
// there. Callbacks come on the SDK's thread and only fire global events, which are safe from
// any thread. The snapshot's completion holds the module weakly.

#include "platform/roomsdk/room_cloud.h"
#include "platform/roomsdk/room_cloud_delegate.h"
#include "runtime/page/qn_kavo_module.h"

#include <cstdint>
#include <string>

class TRTCCloudImpl : public QNKavoModule, public roomsdk::RoomCloudDelegate {
    OBJC_CLASS(TRTCCloudImpl, QNKavoModule)
public:
    static void defineMethods(objc::ClassBuilder<TRTCCloudImpl>&);
    TRTCCloudImpl() = default;

    // Without arguments.
    void sharedInstance();
    void destroySharedInstance();
    void exitRoom();
    void disconnectOtherRoom();
    void stopLocalPreview();
    void stopAllRemoteView();
    void stopLocalAudio();
    void switchCamera();
    std::int64_t getAudioCaptureVolume();
    std::int64_t getAudioPlayoutVolume();
    std::int64_t stopScreenCapture();
    std::int64_t pauseScreenCapture();
    std::int64_t resumeScreenCapture();

    // One number.
    void switchRole(Ref<NSObject> role);
    void setVideoEncoderRotation(Ref<NSObject> rotation);
    void setVideoEncoderMirror(Ref<NSObject> mirror);
    void setGSensorMode(Ref<NSObject> mode);
    void muteLocalAudio(Ref<NSObject> mute);
    void muteAllRemoteAudio(Ref<NSObject> mute);
    void setAudioRoute(Ref<NSObject> route);
    void setAudioCaptureVolume(Ref<NSObject> volume);
    void setAudioPlayoutVolume(Ref<NSObject> volume);
    void enableAudioVolumeEvaluation(Ref<NSObject> interval);
    void setBeautyStyle(Ref<NSObject> style);
    void setBeautyLevel(Ref<NSObject> level);
    void startLocalAudio(Ref<NSObject> quality);
    void setSystemVolumeType(Ref<NSObject> type);
    void switchCamera(Ref<NSObject> frontCamera);

    // One dictionary.
    void enterRoom(Ref<NSObject> options);
    void startLocalPreview(Ref<NSObject> options);
    void startRemoteView(Ref<NSObject> options);
    void stopRemoteView(Ref<NSObject> options);
    void muteLocalVideo(Ref<NSObject> options);
    void setVideoMuteImage(Ref<NSObject> options);
    void setVideoEncoderParam(Ref<NSObject> options);
    void setLocalRenderParams(Ref<NSObject> options);
    void setRemoteRenderParams(Ref<NSObject> options);
    void enableEncSmallVideoStream(Ref<NSObject> options);
    void snapshotVideo(Ref<NSObject> options);
    void muteRemoteAudio(Ref<NSObject> options);
    void setRemoteAudioVolume(Ref<NSObject> options);
    void connectOtherRoom(Ref<NSObject> options);
    void callExperimentalAPI(Ref<NSObject> options);
    // The SDK's boolean as a number when sent; nil when nothing was sent.
    Ref<NSObject> sendCustomCmdMsg(Ref<NSObject> options);
    void startScreenCaptureInApp(Ref<NSObject> options);
    void startScreenCaptureByReplaykit(Ref<NSObject> options);

    Ref<roomsdk::RoomCloud> cloud() const { return mTRTCCloud; }

    // The SDK's delegate: each callback becomes its page event.
    void onError(std::int32_t, roomsdk::OptionalText, foundation::Value) override;
    void onWarning(std::uint32_t, roomsdk::OptionalText, foundation::Value) override;
    void onEnterRoom(std::int64_t) override;
    void onExitRoom(std::int64_t) override;
    void onSwitchRole(std::int32_t, roomsdk::OptionalText) override;
    void onSwitchRoom(std::int32_t, roomsdk::OptionalText) override;
    void onConnectOtherRoom(roomsdk::OptionalText, std::int32_t, roomsdk::OptionalText) override;
    void onDisconnectOtherRoom(std::int32_t, roomsdk::OptionalText) override;
    void onRemoteUserEnterRoom(roomsdk::OptionalText) override;
    void onRemoteUserLeaveRoom(roomsdk::OptionalText, std::int64_t) override;
    void onUserVideoAvailable(roomsdk::OptionalText, bool) override;
    void onUserSubStreamAvailable(roomsdk::OptionalText, bool) override;
    void onUserAudioAvailable(roomsdk::OptionalText, bool) override;
    void onFirstVideoFrame(roomsdk::OptionalText, std::int64_t, std::int32_t, std::int32_t) override;
    void onFirstAudioFrame(roomsdk::OptionalText) override;
    void onSendFirstLocalVideoFrame(std::int64_t) override;
    void onSendFirstLocalAudioFrame() override;
    void onRemoteVideoStatusUpdated(roomsdk::OptionalText, std::int64_t, std::uint64_t, std::uint64_t, foundation::Value) override;
    void onUserVideoSizeChanged(roomsdk::OptionalText, std::int64_t, std::int32_t, std::int32_t) override;
    void onNetworkQuality(roomsdk::RoomQualityInfo const&, std::vector<roomsdk::RoomQualityInfo> const&) override;
    void onStatistics(roomsdk::RoomStatistics const&) override;
    void onSpeedTestResult(roomsdk::RoomSpeedTestResult const&) override;
    void onConnectionLost() override;
    void onTryToReconnect() override;
    void onConnectionRecovery() override;
    void onCameraDidReady() override;
    void onMicDidReady() override;
    void onAudioRouteChanged(std::int64_t, std::int64_t) override;
    void onUserVoiceVolume(std::vector<roomsdk::RoomVolumeInfo> const&, std::int64_t) override;
    void onRecvCustomCmdMsgUserId(roomsdk::OptionalText, std::int64_t, std::uint32_t, std::optional<foundation::Value::Bytes>) override;
    void onMissCustomCmdMsgUserId(roomsdk::OptionalText, std::int64_t, std::int64_t, std::int64_t) override;
    void onRecvSEIMsg(roomsdk::OptionalText, foundation::Value::Bytes) override;
    void onStartPublishing(std::int32_t, roomsdk::OptionalText) override;
    void onStopPublishing(std::int32_t, roomsdk::OptionalText) override;
    void onStartPublishCDNStream(std::int32_t, roomsdk::OptionalText) override;
    void onStopPublishCDNStream(std::int32_t, roomsdk::OptionalText) override;
    void onSetMixTranscodingConfig(std::int32_t, roomsdk::OptionalText) override;
    void onScreenCaptureStarted() override;
    void onScreenCapturePaused(std::int32_t) override;
    void onScreenCaptureResumed(std::int32_t) override;
    void onScreenCaptureStoped(std::int32_t) override;
    void onLocalRecordBegin(std::int64_t, roomsdk::OptionalText) override;
    void onLocalRecording(std::int64_t, roomsdk::OptionalText) override;
    void onLocalRecordComplete(std::int64_t, roomsdk::OptionalText) override;

private:
    void error(std::int64_t code, std::string const& text) const;
    // Calls `call` with the cloud and the number; an argument that is not a number fires `error`.
    template<class Call>
    void withNumber(Ref<NSObject> const& argument, char const* error, Call call);

    Ref<roomsdk::RoomCloud> mTRTCCloud;
};
