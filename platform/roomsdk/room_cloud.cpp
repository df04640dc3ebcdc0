/*
 * Simulates the rooms SDK's cloud object. A process-wide shared instance owns three managers,
 * records each call in RoomCallLog, and keeps its room, preview, remote-view, audio and encoder
 * state behind m_mutex. Entering a room completes after kEnterSeconds on the main loop and, for
 * valid parameters, starts a RoomSimulation. A stay counter lets an exit or a later entry silence
 * any entry still pending. Delegate callbacks go through emit, which picks the thread, and
 * callDelegates, which calls each live delegate outside the lock. Views are drawn and cleared on
 * the main thread.
 */
#include "platform/roomsdk/room_cloud.h"

#include "platform/device/device_rooms.h"
#include "platform/dispatch/main_loop.h"
#include "platform/objc/class_builder.h"
#include "platform/roomsdk/room_audio_effect_manager.h"
#include "platform/roomsdk/room_beauty_manager.h"
#include "platform/roomsdk/room_call_log.h"
#include "platform/roomsdk/room_device_manager.h"
#include "platform/roomsdk/room_sdk_thread.h"
#include "platform/roomsdk/room_simulation.h"
#include "platform/roomsdk/room_stream_view.h"

#include <algorithm>
#include <cmath>

namespace roomsdk {

namespace {

using foundation::Value;

// This mutex guards only the shared slot; each cloud's own state is guarded by its m_mutex.
std::mutex g_sharedMutex;

Ref<RoomCloud>& sharedSlot()
{
    static Ref<RoomCloud> shared;
    return shared;
}

// How long entering a room takes, on the main loop's clock; onEnterRoom reports it in ms.
constexpr double kEnterSeconds = 0.2;
// Entering failed: the local user never joined.
constexpr std::int64_t kNotInRoom = -1;

Value encoderValue(RoomVideoEncParam const& p)
{
    return Value::dictionary({ { "videoResolution", p.videoResolution }, { "resMode", p.resMode }, { "videoFps", p.videoFps },
        { "videoBitrate", p.videoBitrate }, { "minVideoBitrate", p.minVideoBitrate }, { "enableAdjustRes", p.enableAdjustRes } });
}

Value renderValue(RoomRenderParams const& p)
{
    return Value::dictionary({ { "rotation", p.rotation }, { "fillMode", p.fillMode }, { "mirrorType", p.mirrorType } });
}

// A missing text is logged as an empty Value, so the log can tell an absent user from an empty id.
Value optionalText(std::optional<std::string> const& text) { return text ? Value(*text) : Value(); }

// Views are drawn on the main thread, whoever asked.
void onMain(std::function<void()> work)
{
    // On the main thread the work runs at once, before the caller returns. From any other thread
    // it is posted.
    if (dispatch::MainLoop::main().isMainThread())
        work();
    else
        dispatch::MainLoop::main().post(std::move(work));
}

void drawLater(Ref<uikit::UIView> const& view, std::string userId)
{
    // A null view is skipped: there is nothing to draw.
    if (!view)
        return;
    onMain([view, userId = std::move(userId)] { drawStream(*view, userId); });
}

void clearLater(Ref<uikit::UIView> const& view)
{
    if (!view)
        return;
    onMain([view] { clearStream(*view); });
}

}

OBJC_DEFINE_CLASS(RoomCloud)

void RoomCloud::defineMethods(objc::ClassBuilder<RoomCloud>& b)
{
    b.classMethod("sharedInstance", &RoomCloud::sharedInstance);
    b.classMethod("destroySharedInstance", &RoomCloud::destroySharedInstance);
    b.method("addDelegate:", &RoomCloud::addDelegate);
    b.method("removeDelegate:", &RoomCloud::removeDelegate);
    b.method("getAudioEffectManager", &RoomCloud::getAudioEffectManager);
    b.method("getDeviceManager", &RoomCloud::getDeviceManager);
    b.method("getBeautyManager", &RoomCloud::getBeautyManager);
    b.method("exitRoom", &RoomCloud::exitRoom);
    b.method("getAudioCaptureVolume", &RoomCloud::getAudioCaptureVolume);
    b.method("getAudioPlayoutVolume", &RoomCloud::getAudioPlayoutVolume);
}

// Each cloud makes its three managers once. The getters return those same objects for the cloud's
// whole life.
RoomCloud::RoomCloud()
    : m_audioEffectManager(objc::make<RoomAudioEffectManager>())
    , m_deviceManager(objc::make<RoomDeviceManager>())
    , m_beautyManager(objc::make<RoomBeautyManager>())
{
}

RoomCloud::~RoomCloud()
{
    // A simulation still running when the cloud goes away is ended.
    if (m_simulation)
        m_simulation->end();
}

Ref<RoomCloud> RoomCloud::sharedInstance()
{
    std::lock_guard guard(g_sharedMutex);
    auto& shared = sharedSlot();
    // The shared instance is made lazily under g_sharedMutex, so concurrent first calls get the
    // same object.
    if (!shared)
        shared = objc::make<RoomCloud>();
    return shared;
}

void RoomCloud::destroySharedInstance()
{
    RoomCallLog::record("destroySharedInstance");
    Ref<RoomCloud> gone;
    {
        std::lock_guard guard(g_sharedMutex);
        // The slot is emptied under the shared lock, then the old cloud is wound down under its
        // own lock. Anyone still holding it keeps a cloud with no simulation and no delegates. The
        // next sharedInstance makes a fresh cloud.
        gone = std::move(sharedSlot());
    }
    if (gone) {
        std::lock_guard guard(gone->m_mutex);
        if (gone->m_simulation)
            gone->m_simulation->end();
        gone->m_delegates.clear();
    }
}

void RoomCloud::resetRoomCloud()
{
    {
        std::lock_guard guard(g_sharedMutex);
        // Ends the shared cloud's simulation and drops it without recording a call. It then turns
        // recording off and empties the log, as a fresh process has them.
        if (auto& shared = sharedSlot(); shared && shared->m_simulation)
            shared->m_simulation->end();
        sharedSlot() = nullptr;
    }
    RoomCallLog::setRecording(false);
    RoomCallLog::reset();
}

void RoomCloud::addDelegate(Ref<NSObject> delegate)
{
    RoomCallLog::record("addDelegate:");
    // Objects that are not RoomCloudDelegate are ignored. This is what makes the cast in
    // callDelegates always yield a delegate.
    if (!delegate || !dynamic_cast<RoomCloudDelegate*>(delegate.get()))
        return;
    std::lock_guard guard(m_mutex);
    // Delegates are held weakly. Dead entries are pruned on each add, and a live delegate is held
    // only once however often it is added.
    std::erase_if(m_delegates, [](auto const& held) { return held.expired(); });
    if (std::ranges::none_of(m_delegates, [&](auto const& held) { return held.lock() == delegate; }))
        m_delegates.emplace_back(delegate);
}

void RoomCloud::removeDelegate(Ref<NSObject> delegate)
{
    RoomCallLog::record("removeDelegate:");
    std::lock_guard guard(m_mutex);
    // Dead entries are pruned here too. Removing a delegate that was never added changes nothing
    // else.
    std::erase_if(m_delegates, [&](auto const& held) { return held.expired() || held.lock() == delegate; });
}

Ref<RoomAudioEffectManager> RoomCloud::getAudioEffectManager() { return m_audioEffectManager; }
Ref<RoomDeviceManager> RoomCloud::getDeviceManager() { return m_deviceManager; }
Ref<RoomBeautyManager> RoomCloud::getBeautyManager() { return m_beautyManager; }

void RoomCloud::emit(Thread thread, Callback callback)
{
    Weak<RoomCloud> weak(this);
    // The cloud is held weakly, so a callback queued for a cloud that is gone does nothing.
    auto call = [weak, callback = std::move(callback)] {
        if (auto cloud = weak.lock())
            cloud->callDelegates(callback);
    };
    switch (thread) {
    case Thread::sdk:
        runOnSdkThread(std::move(call));
        break;
    case Thread::main:
        dispatch::MainLoop::main().post(std::move(call));
        break;
    // Thread::caller calls the delegates before emit returns. callDelegates takes m_mutex, so this
    // case must not be used while that mutex is held.
    case Thread::caller:
        call();
        break;
    }
}

void RoomCloud::callDelegates(Callback const& callback)
{
    std::vector<Weak<NSObject>> delegates;
    {
        std::lock_guard guard(m_mutex);
        // The list is copied under the lock and called outside it, so a delegate may add or remove
        // delegates from its callback. Such changes apply from the next emit.
        delegates = m_delegates;
    }
    for (auto const& held : delegates) {
        // Each is taken at its call: a delegate gone meanwhile is skipped, one alive stays so
        // while it runs.
        if (auto delegate = held.lock())
            callback(*dynamic_cast<RoomCloudDelegate*>(delegate.get()));
    }
}

void RoomCloud::enterRoom(RoomEnterParams const& params, std::int64_t scene)
{
    // The signature and the private map key are logged only as whether each was given.
    RoomCallLog::record("enterRoom:appScene:",
        { Value::dictionary({ { "sdkAppId", params.sdkAppId }, { "userId", params.userId }, { "userSig", !params.userSig.empty() },
              { "roomId", params.roomId }, { "strRoomId", params.strRoomId }, { "role", params.role }, { "streamId", params.streamId },
              { "userDefineRecordId", params.userDefineRecordId }, { "privateMapKey", !params.privateMapKey.empty() },
              { "businessInfo", params.businessInfo } }),
            scene });
    // A valid entry needs a user id and a room, either a non-zero roomId or a non-empty strRoomId.
    // For example, userId "a" with roomId 0 and an empty strRoomId is invalid.
    bool const valid = !params.userId.empty() && (params.roomId != 0 || !params.strRoomId.empty());
    std::uint64_t stay = 0;
    {
        std::lock_guard guard(m_mutex);
        // A new entry ends any running simulation and leaves the room at once. m_userId takes the
        // new user even when the entry fails.
        if (m_simulation)
            m_simulation->end();
        m_simulation.reset();
        m_inRoom = false;
        m_userId = params.userId;
        // Every entry and exit bumps m_stay. The delayed task acts only while the number is still
        // its own, so an earlier entry cannot complete after a later call.
        stay = ++m_stay;
    }
    Weak<RoomCloud> weak(this);
    dispatch::MainLoop::main().postDelayed(kEnterSeconds, [weak, valid, stay] {
        auto cloud = weak.lock();
        if (!cloud)
            return;
        {
            std::lock_guard guard(cloud->m_mutex);
            // An exitRoom or enterRoom within the 0.2 s silences this entry: no onEnterRoom is
            // reported at all.
            if (cloud->m_stay != stay)
                return;
        }
        if (!valid) {
            // An invalid entry reports -1 after the same delay and starts no simulation.
            cloud->emit(Thread::sdk, [](RoomCloudDelegate& d) { d.onEnterRoom(kNotInRoom); });
            return;
        }
        // The reported value is the simulated entry time: 0.2 s gives 200 ms.
        cloud->emit(Thread::sdk, [](RoomCloudDelegate& d) { d.onEnterRoom(std::llround(kEnterSeconds * 1000)); });
        // The simulation is started without holding m_mutex, so the stay is checked again before
        // the simulation is kept. If the room changed meanwhile, the new simulation is ended at
        // once.
        auto simulation = RoomSimulation::start(cloud, foundation::DeviceRooms::current());
        std::lock_guard guard(cloud->m_mutex);
        if (cloud->m_stay != stay) {
            simulation->end();
            return;
        }
        // This is the only place m_inRoom becomes true, so after a failed entry sendCustomCmdMsg
        // returns false.
        cloud->m_inRoom = true;
        cloud->m_simulation = std::move(simulation);
    });
}

void RoomCloud::exitRoom()
{
    RoomCallLog::record("exitRoom");
    bool wasIn = false;
    {
        std::lock_guard guard(m_mutex);
        if (m_simulation)
            m_simulation->end();
        m_simulation.reset();
        // onExitRoom(0) is reported only after a completed, successful entry. Exiting while an
        // entry is pending silences that entry and reports nothing.
        wasIn = m_inRoom;
        m_inRoom = false;
        ++m_stay;
    }
    if (wasIn)
        emit(Thread::sdk, [](RoomCloudDelegate& d) { d.onExitRoom(0); });
}

void RoomCloud::switchRole(std::int64_t role)
{
    RoomCallLog::record("switchRole:", { role });
    // Always reports 0 with an empty message; the role is only logged.
    emit(Thread::sdk, [](RoomCloudDelegate& d) { d.onSwitchRole(0, std::string()); });
}

void RoomCloud::connectOtherRoom(std::string const& json) { RoomCallLog::record("connectOtherRoom:", { json }); }
void RoomCloud::disconnectOtherRoom() { RoomCallLog::record("disconnectOtherRoom"); }
void RoomCloud::callExperimentalAPI(std::string const& json) { RoomCallLog::record("callExperimentalAPI:", { json }); }

bool RoomCloud::sendCustomCmdMsg(std::int32_t cmdId, Value::Bytes const& data, bool reliable, bool ordered)
{
    RoomCallLog::record("sendCustomCmdMsg:data:reliable:ordered:", { cmdId, data, reliable, ordered });
    std::lock_guard guard(m_mutex);
    // Bytes are counted only while in the room. The result tells the caller whether the room was
    // entered. Outside a room it returns false and the count is unchanged.
    if (m_inRoom)
        m_sentBytes += data.size();
    return m_inRoom;
}

void RoomCloud::startLocalPreview(bool frontCamera, Ref<uikit::UIView> view)
{
    // The view is logged only as present (true) or absent.
    RoomCallLog::record("startLocalPreview:view:", { frontCamera, view ? Value(true) : Value() });
    std::string userId;
    {
        std::lock_guard guard(m_mutex);
        // stopLocalPreview later gets this view back with lock(). A view already gone by then
        // yields null and nothing is cleared.
        m_localView = view;
        m_previewing = true;
        // The preview is drawn under localName: the user id of the last entry, or "local" before
        // any entry.
        userId = localName();
    }
    drawLater(view, userId);
}

void RoomCloud::stopLocalPreview()
{
    RoomCallLog::record("stopLocalPreview");
    Ref<uikit::UIView> view;
    {
        std::lock_guard guard(m_mutex);
        view = m_localView.lock();
        m_localView = nullptr;
        m_previewing = false;
    }
    clearLater(view);
}

void RoomCloud::addLocalStatistics(RoomStatistics& statistics) const
{
    std::lock_guard guard(m_mutex);
    // Sent bytes are added on every call. A local entry is appended only while previewing or
    // capturing audio.
    statistics.sentBytes += m_sentBytes;
    if (!m_previewing && !m_localAudio)
        return;
    RoomLocalStatistics local;
    if (m_previewing) {
        local.width = static_cast<std::uint32_t>(kStreamSize.width);
        local.height = static_cast<std::uint32_t>(kStreamSize.height);
        // Negative encoder values report as 0 rather than wrapping to a huge unsigned number. For
        // example, videoFps −1 gives frameRate 0.
        local.frameRate = static_cast<std::uint32_t>(std::max(0, m_encoder.videoFps));
        local.videoBitrate = static_cast<std::uint32_t>(std::max(0, m_encoder.videoBitrate));
    }
    if (m_localAudio) {
        local.audioSampleRate = kStreamAudioSampleRate;
        local.audioBitrate = kStreamAudioBitrate;
    }
    statistics.localStatistics.push_back(local);
}

std::string RoomCloud::localName() const { return m_userId.empty() ? "local" : m_userId; }

void RoomCloud::muteLocalVideo(std::int64_t streamType, bool mute) { RoomCallLog::record("muteLocalVideo:mute:", { streamType, mute }); }

void RoomCloud::startRemoteView(std::string const& userId, std::int64_t streamType, Ref<uikit::UIView> view)
{
    RoomCallLog::record("startRemoteView:streamType:view:", { userId, streamType, view ? Value(true) : Value() });
    {
        std::lock_guard guard(m_mutex);
        // Each user has one remote view. A second startRemoteView for the same user replaces the
        // entry, but the old view is not cleared.
        std::erase_if(m_remoteViews, [&](auto const& entry) { return entry.first == userId; });
        m_remoteViews.emplace_back(userId, view);
    }
    drawLater(view, userId);
}

void RoomCloud::stopRemoteView(std::string const& userId, std::int64_t streamType)
{
    RoomCallLog::record("stopRemoteView:streamType:", { userId, streamType });
    std::vector<Ref<uikit::UIView>> stopped;
    {
        std::lock_guard guard(m_mutex);
        for (auto const& [user, view] : m_remoteViews) {
            if (user == userId)
                stopped.push_back(view.lock());
        }
        std::erase_if(m_remoteViews, [&](auto const& entry) { return entry.first == userId; });
    }
    for (auto const& view : stopped)
        clearLater(view);
}

void RoomCloud::stopAllRemoteView()
{
    RoomCallLog::record("stopAllRemoteView");
    decltype(m_remoteViews) stopped;
    {
        std::lock_guard guard(m_mutex);
        // The views are swapped out under the lock and cleared outside it. Clearing runs or is
        // posted on the main thread.
        stopped.swap(m_remoteViews);
    }
    for (auto const& [user, view] : stopped)
        clearLater(view.lock());
}

void RoomCloud::setVideoEncoderParam(RoomVideoEncParam const& param)
{
    RoomCallLog::record("setVideoEncoderParam:", { encoderValue(param) });
    std::lock_guard guard(m_mutex);
    // These values are read back for the local statistics' frame rate and bitrate.
    m_encoder = param;
}

std::int64_t RoomCloud::enableEncSmallVideoStream(bool enable, RoomVideoEncParam const& quality)
{
    RoomCallLog::record("enableEncSmallVideoStream:withQuality:", { enable, encoderValue(quality) });
    // Always returns 0; the call is only logged.
    return 0;
}

void RoomCloud::setLocalRenderParams(RoomRenderParams const& params) { RoomCallLog::record("setLocalRenderParams:", { renderValue(params) }); }

void RoomCloud::setRemoteRenderParams(std::optional<std::string> const& userId, std::int64_t streamType, RoomRenderParams const& params)
{
    RoomCallLog::record("setRemoteRenderParams:streamType:params:", { optionalText(userId), streamType, renderValue(params) });
}

void RoomCloud::setVideoEncoderRotation(std::int64_t rotation) { RoomCallLog::record("setVideoEncoderRotation:", { rotation }); }
void RoomCloud::setVideoEncoderMirror(bool mirror) { RoomCallLog::record("setVideoEncoderMirror:", { mirror }); }
void RoomCloud::setGSensorMode(std::int64_t mode) { RoomCallLog::record("setGSensorMode:", { mode }); }

void RoomCloud::setVideoMuteImage(Ref<uikit::UIImage> image, std::int64_t fps)
{
    RoomCallLog::record("setVideoMuteImage:fps:", { image ? Value(true) : Value(), fps });
}

void RoomCloud::switchCamera() { RoomCallLog::record("switchCamera"); }

void RoomCloud::snapshotVideo(std::optional<std::string> const& userId, std::int64_t streamType, std::int64_t sourceType,
    SnapshotCompletion completion)
{
    RoomCallLog::record("snapshotVideo:type:sourceType:completionBlock:", { optionalText(userId), streamType, sourceType });
    // The stream's own picture, however large (or small, or absent) the view showing it.
    std::optional<std::string> stream;
    {
        std::lock_guard guard(m_mutex);
        // No id, an empty id or the cloud's own id means the local stream, and only while
        // previewing. Another user's id needs a started remote view. Otherwise the stream stays
        // empty. For example, "bob" without startRemoteView yields null.
        if (!userId || userId->empty() || *userId == m_userId) {
            if (m_previewing)
                stream = localName();
        } else if (std::ranges::any_of(m_remoteViews, [&](auto const& entry) { return entry.first == *userId; })) {
            stream = *userId;
        }
    }
    // The completion always runs later on the main loop, with null when no stream matched.
    dispatch::MainLoop::main().post([stream, completion = std::move(completion)] {
        if (completion)
            completion(stream ? streamPicture(*stream) : nullptr);
    });
}

void RoomCloud::startLocalAudio(std::int64_t quality)
{
    RoomCallLog::record("startLocalAudio:", { quality });
    std::lock_guard guard(m_mutex);
    // Local audio only sets the audio rate fields in the local statistics.
    m_localAudio = true;
}

void RoomCloud::stopLocalAudio()
{
    RoomCallLog::record("stopLocalAudio");
    std::lock_guard guard(m_mutex);
    m_localAudio = false;
}
void RoomCloud::muteLocalAudio(bool mute) { RoomCallLog::record("muteLocalAudio:", { mute }); }
void RoomCloud::muteRemoteAudio(std::string const& userId, bool mute) { RoomCallLog::record("muteRemoteAudio:mute:", { userId, mute }); }
void RoomCloud::muteAllRemoteAudio(bool mute) { RoomCallLog::record("muteAllRemoteAudio:", { mute }); }

void RoomCloud::setRemoteAudioVolume(std::string const& userId, std::int32_t volume)
{
    RoomCallLog::record("setRemoteAudioVolume:volume:", { userId, volume });
}

void RoomCloud::setAudioCaptureVolume(std::int64_t volume)
{
    RoomCallLog::record("setAudioCaptureVolume:", { volume });
    std::lock_guard guard(m_mutex);
    m_captureVolume = volume;
}

std::int64_t RoomCloud::getAudioCaptureVolume() const
{
    // Reads are logged too, not just writes.
    RoomCallLog::record("getAudioCaptureVolume");
    std::lock_guard guard(m_mutex);
    return m_captureVolume;
}

void RoomCloud::setAudioPlayoutVolume(std::int64_t volume)
{
    RoomCallLog::record("setAudioPlayoutVolume:", { volume });
    std::lock_guard guard(m_mutex);
    m_playoutVolume = volume;
}

std::int64_t RoomCloud::getAudioPlayoutVolume() const
{
    RoomCallLog::record("getAudioPlayoutVolume");
    std::lock_guard guard(m_mutex);
    return m_playoutVolume;
}

void RoomCloud::setAudioRoute(std::int64_t route) { RoomCallLog::record("setAudioRoute:", { route }); }
void RoomCloud::enableAudioVolumeEvaluation(std::uint64_t interval) { RoomCallLog::record("enableAudioVolumeEvaluation:", { interval }); }
void RoomCloud::setSystemVolumeType(std::int64_t type) { RoomCallLog::record("setSystemVolumeType:", { type }); }

std::int64_t RoomCloud::startScreenCaptureInApp(std::int64_t streamType, RoomVideoEncParam const& param)
{
    RoomCallLog::record("startScreenCaptureInApp:encParam:", { streamType, encoderValue(param) });
    // The screen capture calls below also return 0 and only log.
    return 0;
}

std::int64_t RoomCloud::startScreenCaptureByReplaykit(std::int64_t streamType, RoomVideoEncParam const& param, std::string const& appGroup)
{
    RoomCallLog::record("startScreenCaptureByReplaykit:encParam:appGroup:", { streamType, encoderValue(param), appGroup });
    return 0;
}

std::int64_t RoomCloud::stopScreenCapture()
{
    RoomCallLog::record("stopScreenCapture");
    return 0;
}

std::int64_t RoomCloud::pauseScreenCapture()
{
    RoomCallLog::record("pauseScreenCapture");
    return 0;
}

std::int64_t RoomCloud::resumeScreenCapture()
{
    RoomCallLog::record("resumeScreenCapture");
    return 0;
}

}
