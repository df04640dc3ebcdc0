/*
 * Binds script calls to the room SDK's cloud. defineMethods registers each selector and exports it
 * with a running number. Each handler unboxes its argument and validates it, reports bad input as
 * an "onError" event, and forwards to mTRTCCloud only when sharedInstance has set it. Because
 * validation comes before the cloud check, errors are reported even before sharedInstance runs or
 * after destroySharedInstance. Preview views come from the shared view store and are created on
 * demand, and snapshots return later as "onSnapshotComplete". enterRoom's framework report and
 * startScreenCaptureByReplaykit go to RoomCloud::sharedInstance() directly instead of through
 * mTRTCCloud.
 */
#include "rooms/cloud/trtc_cloud_impl.h"

#include "platform/foundation/boxing.h"
#include "platform/foundation/json.h"
#include "platform/objc/class_builder.h"
#include "platform/roomsdk/room_beauty_manager.h"
#include "platform/roomsdk/room_device_manager.h"
#include "platform/uikit/ui_image.h"
#include "rooms/broadcast/broadcast_launcher.h"
#include "rooms/cloud/room_params.h"
#include "rooms/cloud/room_snapshot.h"
#include "rooms/events/room_event.h"
#include "rooms/views/trtc_cloud_kavo_app_view_store.h"
#include "runtime/device/jt_device_os_info.h"
#include "runtime/page/export_method.h"
#include "runtime/page/qn_kavo_instance.h"
#include "runtime/paths/jt_path_util.h"

#include <optional>

using foundation::Value;
using roomsdk::RoomCloud;

namespace {

// The SDK's codes for a wrong room parameter dictionary and its identity fields.
constexpr std::int64_t kInvalidParam = -1;
constexpr std::int64_t kInvalidRoomParam = -3316;
constexpr std::int64_t kInvalidSdkAppId = -3317;
constexpr std::int64_t kInvalidRoomId = -3318;
constexpr std::int64_t kInvalidUserId = -3319;
constexpr std::int64_t kInvalidUserSig = -3320;

// Told to the SDK before each entry: which framework drives it.
constexpr int kFramework = 11;
constexpr int kComponent = 1;
constexpr int kDefaultMuteImageFps = 30;
constexpr std::int64_t kDefaultAudioQuality = 2;
constexpr std::int64_t kFirstScreenCaptureInAppSystem = systemVersionCodeForMajor(13);

// A non-text value, including a missing key, becomes nullopt rather than an empty string.
std::optional<std::string> optionalText(Value const& value)
{
    return value.isString() ? std::optional<std::string>(value.asString()) : std::nullopt;
}

// Any number counts, so a double is read through asInt. Anything else, a missing key included,
// yields the fallback.
std::int64_t intOr(Value const& value, std::int64_t fallback) { return value.isNumber() ? value.asInt() : fallback; }

// A fresh view, not placed anywhere, which the store keeps when no view exists yet for a key.
Ref<uikit::UIView> plainView() { return objc::make<uikit::UIView>(); }

}

OBJC_DEFINE_CLASS(TRTCCloudImpl)

void TRTCCloudImpl::defineMethods(objc::ClassBuilder<TRTCCloudImpl>& b)
{
    // number counts only the methods registered through sync, in call order, starting at 0.
    // Inserting, removing or reordering a sync call changes the number of every later method.
    unsigned number = 0;
    auto sync = [&](char const* selector, auto member) {
        b.method(selector, member);
        runtime::exportSyncMethod(b.cls(), number++, selector);
    };
    sync("sharedInstance", &TRTCCloudImpl::sharedInstance);
    sync("destroySharedInstance", &TRTCCloudImpl::destroySharedInstance);
    sync("exitRoom", &TRTCCloudImpl::exitRoom);
    sync("disconnectOtherRoom", &TRTCCloudImpl::disconnectOtherRoom);
    sync("stopLocalPreview", &TRTCCloudImpl::stopLocalPreview);
    sync("stopAllRemoteView", &TRTCCloudImpl::stopAllRemoteView);
    sync("stopLocalAudio", &TRTCCloudImpl::stopLocalAudio);
    // Scripts name both switchCamera forms "switchCamera": only the one taking a flag is
    // exported, and without a number it is the plain form.
    b.method("switchCamera", static_cast<void (TRTCCloudImpl::*)()>(&TRTCCloudImpl::switchCamera));
    sync("getAudioCaptureVolume", &TRTCCloudImpl::getAudioCaptureVolume);
    sync("getAudioPlayoutVolume", &TRTCCloudImpl::getAudioPlayoutVolume);
    sync("stopScreenCapture", &TRTCCloudImpl::stopScreenCapture);
    sync("pauseScreenCapture", &TRTCCloudImpl::pauseScreenCapture);
    sync("resumeScreenCapture", &TRTCCloudImpl::resumeScreenCapture);

    sync("switchRole:", &TRTCCloudImpl::switchRole);
    sync("setVideoEncoderRotation:", &TRTCCloudImpl::setVideoEncoderRotation);
    sync("setVideoEncoderMirror:", &TRTCCloudImpl::setVideoEncoderMirror);
    sync("setGSensorMode:", &TRTCCloudImpl::setGSensorMode);
    sync("muteLocalAudio:", &TRTCCloudImpl::muteLocalAudio);
    sync("muteAllRemoteAudio:", &TRTCCloudImpl::muteAllRemoteAudio);
    sync("setAudioRoute:", &TRTCCloudImpl::setAudioRoute);
    sync("setAudioCaptureVolume:", &TRTCCloudImpl::setAudioCaptureVolume);
    sync("setAudioPlayoutVolume:", &TRTCCloudImpl::setAudioPlayoutVolume);
    sync("enableAudioVolumeEvaluation:", &TRTCCloudImpl::enableAudioVolumeEvaluation);
    sync("setBeautyStyle:", &TRTCCloudImpl::setBeautyStyle);
    sync("setBeautyLevel:", &TRTCCloudImpl::setBeautyLevel);
    sync("startLocalAudio:", &TRTCCloudImpl::startLocalAudio);
    sync("setSystemVolumeType:", &TRTCCloudImpl::setSystemVolumeType);
    sync("switchCamera:", static_cast<void (TRTCCloudImpl::*)(Ref<NSObject>)>(&TRTCCloudImpl::switchCamera));

    sync("enterRoom:", &TRTCCloudImpl::enterRoom);
    sync("startLocalPreview:", &TRTCCloudImpl::startLocalPreview);
    sync("startRemoteView:", &TRTCCloudImpl::startRemoteView);
    sync("stopRemoteView:", &TRTCCloudImpl::stopRemoteView);
    sync("muteLocalVideo:", &TRTCCloudImpl::muteLocalVideo);
    sync("setVideoMuteImage:", &TRTCCloudImpl::setVideoMuteImage);
    sync("setVideoEncoderParam:", &TRTCCloudImpl::setVideoEncoderParam);
    sync("setLocalRenderParams:", &TRTCCloudImpl::setLocalRenderParams);
    sync("setRemoteRenderParams:", &TRTCCloudImpl::setRemoteRenderParams);
    sync("enableEncSmallVideoStream:", &TRTCCloudImpl::enableEncSmallVideoStream);
    sync("snapshotVideo:", &TRTCCloudImpl::snapshotVideo);
    sync("muteRemoteAudio:", &TRTCCloudImpl::muteRemoteAudio);
    sync("setRemoteAudioVolume:", &TRTCCloudImpl::setRemoteAudioVolume);
    sync("connectOtherRoom:", &TRTCCloudImpl::connectOtherRoom);
    sync("callExperimentalAPI:", &TRTCCloudImpl::callExperimentalAPI);
    sync("sendCustomCmdMsg:", &TRTCCloudImpl::sendCustomCmdMsg);
    sync("startScreenCaptureInApp:", &TRTCCloudImpl::startScreenCaptureInApp);

    b.method("startScreenCaptureByReplaykit:", &TRTCCloudImpl::startScreenCaptureByReplaykit);
    // Exported with exportMethod instead of exportSyncMethod, under its own number 0, apart from
    // the sync numbering above.
    runtime::exportMethod(b.cls(), 0, "startScreenCaptureByReplaykit:");
}

// Every validation failure in this file ends here, as an "onError" event carrying the code and the
// message. The handler then returns without touching the cloud.
void TRTCCloudImpl::error(std::int64_t code, std::string const& text) const { rooms::sendEvent(*this, "onError", { code, text }); }

// Without arguments.

void TRTCCloudImpl::sharedInstance()
{
    // Until this runs, every forwarding call below does nothing, because mTRTCCloud is empty. This
    // object is registered as a delegate of the cloud it takes.
    mTRTCCloud = RoomCloud::sharedInstance();
    mTRTCCloud->addDelegate(Ref<NSObject>(this));
}

void TRTCCloudImpl::destroySharedInstance()
{
    // Cleared, so later calls reach nothing rather than a destroyed object.
    if (auto cloud = std::move(mTRTCCloud))
        cloud->removeDelegate(Ref<NSObject>(this));
    // The SDK's shared instance is destroyed even when this module never took it, since this call
    // does not depend on mTRTCCloud.
    RoomCloud::destroySharedInstance();
}

// The calls without arguments forward only while the cloud is held and otherwise do nothing.
void TRTCCloudImpl::exitRoom() { if (mTRTCCloud) mTRTCCloud->exitRoom(); }
void TRTCCloudImpl::disconnectOtherRoom() { if (mTRTCCloud) mTRTCCloud->disconnectOtherRoom(); }
void TRTCCloudImpl::stopLocalPreview() { if (mTRTCCloud) mTRTCCloud->stopLocalPreview(); }
void TRTCCloudImpl::stopAllRemoteView() { if (mTRTCCloud) mTRTCCloud->stopAllRemoteView(); }
void TRTCCloudImpl::stopLocalAudio() { if (mTRTCCloud) mTRTCCloud->stopLocalAudio(); }
void TRTCCloudImpl::switchCamera() { if (mTRTCCloud) mTRTCCloud->switchCamera(); }
// Without a cloud, the getters and the screen-capture calls answer 0.
std::int64_t TRTCCloudImpl::getAudioCaptureVolume() { return mTRTCCloud ? mTRTCCloud->getAudioCaptureVolume() : 0; }
std::int64_t TRTCCloudImpl::getAudioPlayoutVolume() { return mTRTCCloud ? mTRTCCloud->getAudioPlayoutVolume() : 0; }
std::int64_t TRTCCloudImpl::stopScreenCapture() { return mTRTCCloud ? mTRTCCloud->stopScreenCapture() : 0; }
std::int64_t TRTCCloudImpl::pauseScreenCapture() { return mTRTCCloud ? mTRTCCloud->pauseScreenCapture() : 0; }
std::int64_t TRTCCloudImpl::resumeScreenCapture() { return mTRTCCloud ? mTRTCCloud->resumeScreenCapture() : 0; }

// One number: checked before the cloud is asked for, so errors fire without one too.
template<class Call>
void TRTCCloudImpl::withNumber(Ref<NSObject> const& argument, char const* error, Call call)
{
    // A non-number, such as the text "1" or a missing argument, reports kInvalidParam with the
    // caller's message.
    auto const n = foundation::unbox(argument);
    if (!n.isNumber())
        return this->error(kInvalidParam, error);
    if (mTRTCCloud)
        call(*mTRTCCloud, n);
}

void TRTCCloudImpl::switchRole(Ref<NSObject> argument)
{
    // Each single-number setter passes only its message and a lambda that converts the value:
    // asInt for modes, routes and volumes, asBool for on/off switches.
    withNumber(argument, "switchRole: invalid role", [](RoomCloud& cloud, Value const& n) { cloud.switchRole(n.asInt()); });
}

void TRTCCloudImpl::setVideoEncoderRotation(Ref<NSObject> argument)
{
    withNumber(argument, "setVideoEncoderRotation: invalid rotation", [](RoomCloud& cloud, Value const& n) { cloud.setVideoEncoderRotation(n.asInt()); });
}

void TRTCCloudImpl::setVideoEncoderMirror(Ref<NSObject> argument)
{
    withNumber(argument, "setVideoEncoderMirror: invalid mirror", [](RoomCloud& cloud, Value const& n) { cloud.setVideoEncoderMirror(n.asBool()); });
}

void TRTCCloudImpl::setGSensorMode(Ref<NSObject> argument)
{
    withNumber(argument, "setGSensorMode: invalid mode", [](RoomCloud& cloud, Value const& n) { cloud.setGSensorMode(n.asInt()); });
}

void TRTCCloudImpl::muteLocalAudio(Ref<NSObject> argument)
{
    withNumber(argument, "muteLocalAudio: invalid mute", [](RoomCloud& cloud, Value const& n) { cloud.muteLocalAudio(n.asBool()); });
}

void TRTCCloudImpl::muteAllRemoteAudio(Ref<NSObject> argument)
{
    withNumber(argument, "muteAllRemoteAudio: invalid mute", [](RoomCloud& cloud, Value const& n) { cloud.muteAllRemoteAudio(n.asBool()); });
}

void TRTCCloudImpl::setAudioRoute(Ref<NSObject> argument)
{
    withNumber(argument, "setAudioRoute: invalid route", [](RoomCloud& cloud, Value const& n) { cloud.setAudioRoute(n.asInt()); });
}

void TRTCCloudImpl::setAudioCaptureVolume(Ref<NSObject> argument)
{
    withNumber(argument, "setAudioCaptureVolume: invalid volume", [](RoomCloud& cloud, Value const& n) { cloud.setAudioCaptureVolume(n.asInt()); });
}

void TRTCCloudImpl::setAudioPlayoutVolume(Ref<NSObject> argument)
{
    withNumber(argument, "setAudioPlayoutVolume: invalid volume", [](RoomCloud& cloud, Value const& n) { cloud.setAudioPlayoutVolume(n.asInt()); });
}

void TRTCCloudImpl::enableAudioVolumeEvaluation(Ref<NSObject> argument)
{
    // The interval is passed on as an unsigned 64-bit number by a plain cast.
    withNumber(argument, "enableAudioVolumeEvaluation: invalid interval", [](RoomCloud& cloud, Value const& n) { cloud.enableAudioVolumeEvaluation(static_cast<std::uint64_t>(n.asInt())); });
}

void TRTCCloudImpl::setBeautyStyle(Ref<NSObject> argument)
{
    withNumber(argument, "setBeautyStyle: invalid beautyStyle", [](RoomCloud& cloud, Value const& n) { cloud.getBeautyManager()->setBeautyStyle(n.asInt()); });
}

void TRTCCloudImpl::setBeautyLevel(Ref<NSObject> argument)
{
    // The level goes through asDouble and then float, so a fractional level such as 4.5 survives,
    // unlike in the integer setters.
    withNumber(argument, "setBeautyLevel: invalid beautyLevel", [](RoomCloud& cloud, Value const& n) { cloud.getBeautyManager()->setBeautyLevel(static_cast<float>(n.asDouble())); });
}

// Unlike the setters above, a non-number is not an error. The quality falls back to
// kDefaultAudioQuality here, and the volume type below falls back to 0.
void TRTCCloudImpl::startLocalAudio(Ref<NSObject> quality)
{
    if (mTRTCCloud)
        mTRTCCloud->startLocalAudio(intOr(foundation::unbox(quality), kDefaultAudioQuality));
}

void TRTCCloudImpl::setSystemVolumeType(Ref<NSObject> type)
{
    if (mTRTCCloud)
        mTRTCCloud->setSystemVolumeType(intOr(foundation::unbox(type), 0));
}

// A numeric flag chooses the camera through the device manager by its truth value. Any other
// argument, none included, falls back to the cloud's plain switchCamera.
void TRTCCloudImpl::switchCamera(Ref<NSObject> frontCamera)
{
    if (!mTRTCCloud)
        return;
    auto const value = foundation::unbox(frontCamera);
    if (value.isNumber())
        mTRTCCloud->getDeviceManager()->switchCamera(value.asBool());
    else
        mTRTCCloud->switchCamera();
}

// One dictionary.

void TRTCCloudImpl::enterRoom(Ref<NSObject> options)
{
    // Checks run in a fixed order and the first failure wins, each with its own code: not a
    // dictionary, then userId, sdkAppId, userSig, roomId and appScene. For example, a dictionary
    // missing both userId and roomId reports only kInvalidUserId.
    auto const d = foundation::unbox(options);
    if (!d.isDictionary())
        return error(kInvalidRoomParam, "enterRoom invalid param");
    if (!d["userId"].isString())
        return error(kInvalidUserId, "enterRoom: invalid userId");
    // 1400 and 1400.0 pass, while 1400.5, -1 or text report kInvalidSdkAppId.
    auto const sdkAppId = rooms::unsigned32From(d["sdkAppId"]);
    if (!sdkAppId)
        return error(kInvalidSdkAppId, "enterRoom: invalid sdkAppId");
    if (!d["userSig"].isString())
        return error(kInvalidUserSig, "enterRoom: invalid userSig");
    auto const roomId = rooms::unsigned32From(d["roomId"]);
    if (!roomId)
        return error(kInvalidRoomId, "enterRoom: invalid roomId");
    // appScene must be a number but is not range-checked. Its asInt is passed as the entry's
    // scene.
    if (!d["appScene"].isNumber())
        return error(kInvalidRoomParam, "enterRoom: invalid appScene");

    // Sent to the shared instance directly, so the report goes out even when mTRTCCloud is not
    // held and no entry follows.
    RoomCloud::sharedInstance()->callExperimentalAPI(foundation::writePrettyJson(Value::dictionary(
        { { "api", "setFramework" }, { "params", Value::dictionary({ { "framework", kFramework }, { "component", kComponent } }) } })));
    // enterParamsFrom reads userId and userSig as text without checks of its own, relying on the
    // checks above.
    if (mTRTCCloud)
        mTRTCCloud->enterRoom(rooms::enterParamsFrom(d, *sdkAppId, *roomId), d["appScene"].asInt());
}

void TRTCCloudImpl::startLocalPreview(Ref<NSObject> options)
{
    auto const d = foundation::unbox(options);
    if (!d.isDictionary())
        return error(kInvalidParam, "startLocalPreview: invalid param");
    // A missing or non-numeric isFrontCamera means false rather than an error.
    auto const& front = d["isFrontCamera"];
    bool const frontCamera = front.isNumber() && front.asBool();
    if (!mTRTCCloud)
        return;
    // The store's local preview view is reused across calls. A plain view is made and stored only
    // when none exists, so later previews render into the same view.
    auto store = TRTCCloudKavoAppViewStore::sharedInstance();
    auto view = store->localPreviewView();
    if (!view) {
        view = plainView();
        store->setLocalPreviewView(view);
    }
    mTRTCCloud->startLocalPreview(frontCamera, view);
}

void TRTCCloudImpl::startRemoteView(Ref<NSObject> options)
{
    auto const d = foundation::unbox(options);
    if (!d.isDictionary())
        return error(kInvalidParam, "startRemoteView: invalid param");
    if (!d["userId"].isString())
        return error(kInvalidUserId, "RoomEnterParams.userId invalid");
    auto const& userId = d["userId"].asString();
    // streamType is read before the cloud check, but a non-number only means 0.
    auto const streamType = intOr(d["streamType"], 0);
    if (!mTRTCCloud)
        return;
    auto store = TRTCCloudKavoAppViewStore::sharedInstance();
    // Views are keyed by viewId when it is text, otherwise by userId. For example, {userId:"a"}
    // uses the key "a", and {userId:"a", viewId:"v"} uses "v". The same key serves for the lookup
    // and for storing a new plain view.
    auto const viewId = optionalText(d["viewId"]);
    auto view = store->previewViewForKey(viewId ? *viewId : userId);
    if (!view) {
        view = plainView();
        store->setPreviewView(viewId ? *viewId : userId, view);
    }
    mTRTCCloud->startRemoteView(userId, streamType, view);
}

void TRTCCloudImpl::stopRemoteView(Ref<NSObject> options)
{
    auto const d = foundation::unbox(options);
    if (!d.isDictionary())
        return error(kInvalidParam, "stopRemoteView: invalid param");
    if (!d["userId"].isString())
        return error(kInvalidUserId, "stopRemoteView: invalid userId");
    // streamType falls back to 0 when it is absent or not a number.
    if (mTRTCCloud)
        mTRTCCloud->stopRemoteView(d["userId"].asString(), intOr(d["streamType"], 0));
}

void TRTCCloudImpl::muteLocalVideo(Ref<NSObject> options)
{
    auto const d = foundation::unbox(options);
    if (!d.isDictionary())
        return error(kInvalidParam, "muteLocalVideo: invalid param");
    // mute must be a number, while streamType may be missing and then is 0.
    if (!d["mute"].isNumber())
        return error(kInvalidParam, "muteLocalVideo: invalid mute");
    if (mTRTCCloud)
        mTRTCCloud->muteLocalVideo(intOr(d["streamType"], 0), d["mute"].asBool());
}

void TRTCCloudImpl::setVideoMuteImage(Ref<NSObject> options)
{
    auto const d = foundation::unbox(options);
    if (!d.isDictionary())
        return error(kInvalidParam, "setVideoMuteImage: invalid param");
    if (!d["filePath"].isString())
        return error(kInvalidParam, "setVideoMuteImage: invalid mute");
    if (!mTRTCCloud)
        return;
    // The picture is published to the room: only a file inside the page's own script roots.
    Ref<uikit::UIImage> image;
    // Without a page instance, or when absolutePath answers nothing, image stays null and is still
    // passed to the SDK along with the fps.
    auto instance = kavoInstance();
    if (auto path = instance ? JTPathUtil::absolutePath(d["filePath"].asString(), instance->pathContext()) : std::nullopt)
        image = uikit::UIImage::imageWithContentsOfFile(path->string());
    // fps falls back to kDefaultMuteImageFps when it is absent or not a number.
    mTRTCCloud->setVideoMuteImage(image, intOr(d["fps"], kDefaultMuteImageFps));
}

void TRTCCloudImpl::setVideoEncoderParam(Ref<NSObject> options)
{
    auto const d = foundation::unbox(options);
    // The encoder and render setters report kInvalidRoomParam for a non-dictionary, where most
    // other calls use kInvalidParam. Keys of the wrong type only keep the record's defaults.
    if (!d.isDictionary())
        return error(kInvalidRoomParam, "setVideoEncoderParam: invalid param");
    if (mTRTCCloud)
        mTRTCCloud->setVideoEncoderParam(rooms::encoderParamFrom(d));
}

void TRTCCloudImpl::setLocalRenderParams(Ref<NSObject> options)
{
    auto const d = foundation::unbox(options);
    if (!d.isDictionary())
        return error(kInvalidRoomParam, "setLocalRenderParams: invalid param");
    if (mTRTCCloud)
        mTRTCCloud->setLocalRenderParams(rooms::renderParamsFrom(d));
}

void TRTCCloudImpl::setRemoteRenderParams(Ref<NSObject> options)
{
    auto const d = foundation::unbox(options);
    if (!d.isDictionary())
        return error(kInvalidRoomParam, "setRemoteRenderParams: invalid param");
    // userId is optional here: it is none when absent or not text.
    if (mTRTCCloud)
        mTRTCCloud->setRemoteRenderParams(optionalText(d["userId"]), intOr(d["streamType"], 0), rooms::renderParamsFrom(d));
}

void TRTCCloudImpl::enableEncSmallVideoStream(Ref<NSObject> options)
{
    auto const d = foundation::unbox(options);
    if (!d.isDictionary())
        return error(kInvalidParam, "enableEncSmallVideoStream: invalid param");
    // The flag and the encoder parameters come from the same dictionary, so "enable" sits beside
    // keys such as "videoResolution".
    if (mTRTCCloud)
        mTRTCCloud->enableEncSmallVideoStream(rooms::enableFlagFrom(d["enable"]), rooms::encoderParamFrom(d));
}

void TRTCCloudImpl::snapshotVideo(Ref<NSObject> options)
{
    auto const d = foundation::unbox(options);
    if (!d.isDictionary())
        return error(kInvalidParam, "snapshotVideo: invalid param");
    if (!mTRTCCloud)
        return;
    // The completion holds only a weak reference, so if the module is released before the SDK
    // answers, the result is dropped. With no picture the event carries no arguments; otherwise it
    // carries one Base64 text.
    Weak<TRTCCloudImpl> weak(this);
    mTRTCCloud->snapshotVideo(optionalText(d["userId"]), intOr(d["streamType"], 0), intOr(d["sourceType"], 0),
        [weak](Ref<uikit::UIImage> image) {
            auto module = weak.lock();
            if (!module)
                return;
            if (!image)
                return rooms::sendEvent(*module, "onSnapshotComplete", {});
            rooms::sendEvent(*module, "onSnapshotComplete", { rooms::snapshotText(image.get()) });
        });
}

void TRTCCloudImpl::muteRemoteAudio(Ref<NSObject> options)
{
    auto const d = foundation::unbox(options);
    if (!d.isDictionary())
        return error(kInvalidParam, "muteRemoteAudio: invalid param");
    if (!d["userId"].isString())
        return error(kInvalidUserId, "muteRemoteAudio: invalid userId");
    auto const& mute = d["mute"];
    // A missing or non-numeric mute passes false instead of reporting an error, unlike
    // muteLocalVideo.
    if (mTRTCCloud)
        mTRTCCloud->muteRemoteAudio(d["userId"].asString(), mute.isNumber() && mute.asBool());
}

void TRTCCloudImpl::setRemoteAudioVolume(Ref<NSObject> options)
{
    auto const d = foundation::unbox(options);
    if (!d.isDictionary())
        return error(kInvalidParam, "setRemoteAudioVolume: invalid param");
    if (!d["userId"].isString())
        return error(kInvalidUserId, "setRemoteAudioVolume: invalid userId");
    if (mTRTCCloud)
        mTRTCCloud->setRemoteAudioVolume(d["userId"].asString(), static_cast<std::int32_t>(intOr(d["volume"], 0)));
}

void TRTCCloudImpl::connectOtherRoom(Ref<NSObject> options)
{
    auto const d = foundation::unbox(options);
    if (!d.isDictionary())
        return error(kInvalidParam, "connectOtherRoom: invalid param");
    // The dictionary is forwarded as compact JSON text without any look at its keys, as
    // callExperimentalAPI below does too.
    if (mTRTCCloud)
        mTRTCCloud->connectOtherRoom(foundation::writeJson(d));
}

void TRTCCloudImpl::callExperimentalAPI(Ref<NSObject> options)
{
    auto const d = foundation::unbox(options);
    if (!d.isDictionary())
        return error(kInvalidParam, "callExperimentalAPI: invalid param");
    if (mTRTCCloud)
        mTRTCCloud->callExperimentalAPI(foundation::writeJson(d));
}

Ref<NSObject> TRTCCloudImpl::sendCustomCmdMsg(Ref<NSObject> options)
{
    auto const d = foundation::unbox(options);
    // This is the only call here that answers a value. A non-dictionary reports an error and
    // answers null.
    if (!d.isDictionary()) {
        error(kInvalidParam, "sendCustomCmdMsg: invalid param");
        return nullptr;
    }
    auto const& data = d["data"];
    // Data that is not text, or a missing cloud, answers null without an error event.
    if (!data.isString() || !mTRTCCloud)
        return nullptr;
    auto const& text = data.asString();
    auto const flag = [&](char const* key) { return d[key].isNumber() && d[key].asBool(); };
    // The text's characters are copied byte for byte into the message. reliable and ordered are
    // false unless given as numbers with a true value, and cmdID falls back to 0.
    bool const sent = mTRTCCloud->sendCustomCmdMsg(static_cast<std::int32_t>(intOr(d["cmdID"], 0)),
        Value::Bytes(text.begin(), text.end()), flag("reliable"), flag("ordered"));
    // The answer is a boxed boolean: whether the SDK accepted the message.
    return foundation::box(Value(sent));
}

void TRTCCloudImpl::startScreenCaptureInApp(Ref<NSObject> options)
{
    // The system version is checked first, so on a system older than major version 13 this error
    // is reported whatever the argument.
    if (JTDeviceOSInfo::systemVersion() < kFirstScreenCaptureInAppSystem)
        return error(kInvalidParam, "startScreenCaptureInApp: only supports iOS 13.0 and above");
    auto const d = foundation::unbox(options);
    if (!d.isDictionary())
        return error(kInvalidParam, "startScreenCaptureInApp invalid param");
    if (!d["streamType"].isNumber())
        return error(kInvalidParam, "startScreenCaptureInApp: invalid streamType");
    if (mTRTCCloud)
        mTRTCCloud->startScreenCaptureInApp(d["streamType"].asInt(), rooms::encoderParamFrom(d));
}

void TRTCCloudImpl::startScreenCaptureByReplaykit(Ref<NSObject> options)
{
    auto const d = foundation::unbox(options);
    if (!d.isDictionary())
        return error(kInvalidParam, "startScreenCaptureByReplaykit invalid param");
    if (!d["streamType"].isNumber())
        return error(kInvalidParam, "startScreenCaptureByReplaykit: invalid streamType");
    if (!d["appGroup"].isString())
        return error(kInvalidParam, "startScreenCaptureByReplaykit: invalid appGroup");
    // Goes to the SDK's shared instance directly, not mTRTCCloud, so it runs even before
    // sharedInstance. The shared launcher then presses the broadcast picker, which it ignores if
    // pressed within its debounce window.
    RoomCloud::sharedInstance()->startScreenCaptureByReplaykit(d["streamType"].asInt(), rooms::encoderParamFrom(d), d["appGroup"].asString());
    BroadcastLauncher::launchShared();
}
