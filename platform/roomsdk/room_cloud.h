#pragma once

// The rooms SDK's shared cloud object, a stand-in that sends no media: it records its calls
// while a test has the record on (room_call_log.h), answers its getters with the value last set, draws each stream into the
// view it is given (room_stream_view.h: the stream's colour and its user's name), and plays the
// room of the simulated device (platform/device/device_rooms.h) once the local user's
// enterRoom:appScene: succeeds: the peers' callbacks in their order, and statistics.
//
// Delegates are held weakly: an object gone (or removed) is never called. Every callback of
// the room reaches the delegates on the SDK's own thread (one serial queue), in the order the
// room made them; timing follows the main loop's clock.
//
// Test face: emit() raises any callback on a thread of the test's choice; RoomCallLog; the
// simulated room's peers as DeviceRooms holds them; resetRoomCloud().
// Threading: any thread; views are drawn on the main thread.

#include "platform/foundation/value.h"
#include "platform/objc/object.h"
#include "platform/roomsdk/room_cloud_delegate.h"
#include "platform/roomsdk/room_records.h"
#include "platform/uikit/ui_image.h"
#include "platform/uikit/ui_view.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace roomsdk {

class RoomAudioEffectManager;
class RoomBeautyManager;
class RoomDeviceManager;
class RoomSimulation;

class RoomCloud : public NSObject {
    OBJC_CLASS(RoomCloud, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<RoomCloud>&);
    RoomCloud();
    ~RoomCloud() override;

    static Ref<RoomCloud> sharedInstance();
    // The next sharedInstance is a new object; the room ends without callbacks.
    static void destroySharedInstance();

    // An object that is a RoomCloudDelegate; added once however often.
    void addDelegate(Ref<NSObject> delegate);
    void removeDelegate(Ref<NSObject> delegate);

    Ref<RoomAudioEffectManager> getAudioEffectManager();
    Ref<RoomDeviceManager> getDeviceManager();
    Ref<RoomBeautyManager> getBeautyManager();

    // Rooms.
    void enterRoom(RoomEnterParams const& params, std::int64_t scene);
    void exitRoom();
    void switchRole(std::int64_t role);
    void connectOtherRoom(std::string const& json);
    void disconnectOtherRoom();
    void callExperimentalAPI(std::string const& json);
    // True: sent (only inside a room).
    bool sendCustomCmdMsg(std::int32_t cmdId, foundation::Value::Bytes const& data, bool reliable, bool ordered);

    // Video.
    void startLocalPreview(bool frontCamera, Ref<uikit::UIView> view);
    void stopLocalPreview();
    void muteLocalVideo(std::int64_t streamType, bool mute);
    void startRemoteView(std::string const& userId, std::int64_t streamType, Ref<uikit::UIView> view);
    void stopRemoteView(std::string const& userId, std::int64_t streamType);
    void stopAllRemoteView();
    void setVideoEncoderParam(RoomVideoEncParam const& param);
    std::int64_t enableEncSmallVideoStream(bool enable, RoomVideoEncParam const& quality);
    void setLocalRenderParams(RoomRenderParams const& params);
    void setRemoteRenderParams(std::optional<std::string> const& userId, std::int64_t streamType, RoomRenderParams const& params);
    void setVideoEncoderRotation(std::int64_t rotation);
    void setVideoEncoderMirror(bool mirror);
    void setGSensorMode(std::int64_t mode);
    void setVideoMuteImage(Ref<uikit::UIImage> image, std::int64_t fps);
    void switchCamera();
    // The stream's picture (room_stream_view.h), on the main loop, while it is previewed or
    // received, whether or not a view shows it; a nil image otherwise.
    using SnapshotCompletion = std::function<void(Ref<uikit::UIImage>)>;
    void snapshotVideo(std::optional<std::string> const& userId, std::int64_t streamType, std::int64_t sourceType,
        SnapshotCompletion completion);

    // Audio.
    void startLocalAudio(std::int64_t quality);
    void stopLocalAudio();
    void muteLocalAudio(bool mute);
    void muteRemoteAudio(std::string const& userId, bool mute);
    void muteAllRemoteAudio(bool mute);
    void setRemoteAudioVolume(std::string const& userId, std::int32_t volume);
    void setAudioCaptureVolume(std::int64_t volume);
    std::int64_t getAudioCaptureVolume() const;
    void setAudioPlayoutVolume(std::int64_t volume);
    std::int64_t getAudioPlayoutVolume() const;
    void setAudioRoute(std::int64_t route);
    void enableAudioVolumeEvaluation(std::uint64_t interval);
    void setSystemVolumeType(std::int64_t type);

    // Screen sharing; 0 is success.
    std::int64_t startScreenCaptureInApp(std::int64_t streamType, RoomVideoEncParam const& param);
    std::int64_t startScreenCaptureByReplaykit(std::int64_t streamType, RoomVideoEncParam const& param, std::string const& appGroup);
    std::int64_t stopScreenCapture();
    std::int64_t pauseScreenCapture();
    std::int64_t resumeScreenCapture();

    // For the room's statistics (room_simulation.h): the local user's entry, for the big stream
    // while its camera is previewed or its microphone is on (the stream's size, the encoder's
    // rate and bitrate; 48 kHz at 50 kbps), and the bytes of the custom messages it sent.
    void addLocalStatistics(RoomStatistics& statistics) const;

    // Test face. Where emit() calls the delegates: on the SDK's thread (queued behind the room's
    // own callbacks), posted to the main loop, or at once on the caller's thread.
    enum class Thread { sdk, main, caller };
    using Callback = std::function<void(RoomCloudDelegate&)>;
    void emit(Thread thread, Callback callback);
    static void resetRoomCloud();

private:
    void callDelegates(Callback const& callback);
    // The name the local stream is drawn with; under m_mutex.
    std::string localName() const;

    mutable std::mutex m_mutex;
    std::vector<Weak<NSObject>> m_delegates;
    std::int64_t m_captureVolume { 100 };
    std::int64_t m_playoutVolume { 100 };
    std::string m_userId;
    bool m_inRoom { false };
    // Counts each enterRoom: and exitRoom, so an entry still on its way when the user leaves
    // or enters again never completes.
    std::uint64_t m_stay { 0 };
    Weak<uikit::UIView> m_localView;
    bool m_previewing { false };
    bool m_localAudio { false };
    RoomVideoEncParam m_encoder;
    std::uint64_t m_sentBytes { 0 };
    std::vector<std::pair<std::string, Weak<uikit::UIView>>> m_remoteViews;
    Ref<RoomAudioEffectManager> m_audioEffectManager;
    Ref<RoomDeviceManager> m_deviceManager;
    Ref<RoomBeautyManager> m_beautyManager;
    std::shared_ptr<RoomSimulation> m_simulation;
};

}
