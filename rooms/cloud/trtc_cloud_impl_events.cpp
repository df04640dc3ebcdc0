// TRTCCloudImpl as the SDK's delegate: each callback becomes its page event, with the SDK's
// values in the page's forms. A missing user id, message or address inside a dictionary is
// empty text; a missing message at the top ends the data there (room_event.h).

#include "rooms/cloud/trtc_cloud_impl.h"

#include "platform/foundation/base64.h"
#include "platform/foundation/utf8.h"
#include "rooms/events/room_event.h"

#include <string>
#include <string_view>

using foundation::Value;
using roomsdk::OptionalText;

namespace {

// A present text becomes the event argument; an absent one becomes nullopt, which at the top level
// ends the event's data, so every argument after it is dropped too. For example, onError(1001, no
// message, info) reaches the page as [1001] alone.
rooms::EventValue text(OptionalText const& t) { return t ? rooms::EventValue(*t) : std::nullopt; }
// Used inside dictionaries, and wherever later arguments must still arrive, so an absent text is
// sent as "" and never as the marker that ends the data.
std::string textOrEmpty(OptionalText const& t) { return t ? *t : std::string(); }
// A null extra-information dictionary is absent.
rooms::EventValue extra(Value const& v) { return v.isNull() ? std::nullopt : rooms::EventValue(v); }

// Builds the same two-key shape for the local entry and for each remote entry, so pages read both
// alike; a missing userId becomes "".
Value quality(roomsdk::RoomQualityInfo const& info)
{
    return Value::dictionary({ { "userId", textOrEmpty(info.userId) }, { "quality", info.quality } });
}

// Copies eight statistics fields into keys named after them, one dictionary per local stream.
Value localEntry(roomsdk::RoomLocalStatistics const& s)
{
    return Value::dictionary({ { "width", s.width }, { "height", s.height }, { "frameRate", s.frameRate },
        { "videoBitrate", s.videoBitrate }, { "audioSampleRate", s.audioSampleRate }, { "audioBitrate", s.audioBitrate },
        { "streamType", s.streamType }, { "audioCaptureState", s.audioCaptureState } });
}

// Sixteen keys, the userId as text and the other fields copied under their own names; each remote
// stream gets its own dictionary in SDK order.
Value remoteEntry(roomsdk::RoomRemoteStatistics const& s)
{
    return Value::dictionary({ { "userId", textOrEmpty(s.userId) }, { "audioPacketLoss", s.audioPacketLoss },
        { "videoPacketLoss", s.videoPacketLoss }, { "width", s.width }, { "height", s.height }, { "frameRate", s.frameRate },
        { "videoBitrate", s.videoBitrate }, { "audioSampleRate", s.audioSampleRate }, { "audioBitrate", s.audioBitrate },
        { "jitterBufferDelay", s.jitterBufferDelay }, { "point2PointDelay", s.point2PointDelay },
        { "audioTotalBlockTime", s.audioTotalBlockTime }, { "audioBlockRate", s.audioBlockRate },
        { "videoTotalBlockTime", s.videoTotalBlockTime }, { "videoBlockRate", s.videoBlockRate }, { "streamType", s.streamType } });
}

}

// The SDK's errors share the "onError" name with the module's argument errors, which carry only
// [code, text]; an SDK error can add the info dictionary as a third value, left out when null.
void TRTCCloudImpl::onError(std::int32_t code, OptionalText message, Value info)
{
    rooms::sendEvent(*this, "onError", { code, text(message), extra(info) });
}

// The unsigned warning code goes to the page unchanged; argument order and null handling match
// onError.
void TRTCCloudImpl::onWarning(std::uint32_t code, OptionalText message, Value info)
{
    rooms::sendEvent(*this, "onWarning", { code, text(message), extra(info) });
}

// Both numbers pass through unchanged as the only argument.
void TRTCCloudImpl::onEnterRoom(std::int64_t result) { rooms::sendEvent(*this, "onEnterRoom", { result }); }
void TRTCCloudImpl::onExitRoom(std::int64_t reason) { rooms::sendEvent(*this, "onExitRoom", { reason }); }
// Code first, then message: an absent message leaves the page with just [code].
void TRTCCloudImpl::onSwitchRole(std::int32_t e, OptionalText m) { rooms::sendEvent(*this, "onSwitchRole", { e, text(m) }); }
void TRTCCloudImpl::onSwitchRoom(std::int32_t e, OptionalText m) { rooms::sendEvent(*this, "onSwitchRoom", { e, text(m) }); }

// The user id comes first here, so if the SDK gives none, the page gets no arguments at all,
// neither the code nor the message.
void TRTCCloudImpl::onConnectOtherRoom(OptionalText userId, std::int32_t e, OptionalText m)
{
    rooms::sendEvent(*this, "onConnectOtherRoom", { text(userId), e, text(m) });
}

void TRTCCloudImpl::onDisconnectOtherRoom(std::int32_t e, OptionalText m) { rooms::sendEvent(*this, "onDisconnectOtherRoom", { e, text(m) }); }
// The user id is the only value; when it is absent, the event arrives with no data.
void TRTCCloudImpl::onRemoteUserEnterRoom(OptionalText userId) { rooms::sendEvent(*this, "onRemoteUserEnterRoom", { text(userId) }); }

// An absent user id also drops the reason, because it comes before it.
void TRTCCloudImpl::onRemoteUserLeaveRoom(OptionalText userId, std::int64_t reason)
{
    rooms::sendEvent(*this, "onRemoteUserLeaveRoom", { text(userId), reason });
}

// The availability flag follows the user id, so it is only delivered when a user id is present.
void TRTCCloudImpl::onUserVideoAvailable(OptionalText u, bool a) { rooms::sendEvent(*this, "onUserVideoAvailable", { text(u), a }); }
void TRTCCloudImpl::onUserSubStreamAvailable(OptionalText u, bool a) { rooms::sendEvent(*this, "onUserSubStreamAvailable", { text(u), a }); }
void TRTCCloudImpl::onUserAudioAvailable(OptionalText u, bool a) { rooms::sendEvent(*this, "onUserAudioAvailable", { text(u), a }); }

void TRTCCloudImpl::onFirstVideoFrame(OptionalText userId, std::int64_t streamType, std::int32_t width, std::int32_t height)
{
    // The local user's frame has no user id: empty text, so the sizes still arrive.
    rooms::sendEvent(*this, "onFirstVideoFrame", { textOrEmpty(userId), streamType, width, height });
}

// No-argument and single-number events pass through without any conversion.
void TRTCCloudImpl::onFirstAudioFrame(OptionalText userId) { rooms::sendEvent(*this, "onFirstAudioFrame", { text(userId) }); }
void TRTCCloudImpl::onSendFirstLocalVideoFrame(std::int64_t streamType) { rooms::sendEvent(*this, "onSendFirstLocalVideoFrame", { streamType }); }
void TRTCCloudImpl::onSendFirstLocalAudioFrame() { rooms::sendEvent(*this, "onSendFirstLocalAudioFrame", {}); }

// Status and reason are unsigned 64-bit values passed as they are; info is last, so a null info
// simply shortens the event by one value.
void TRTCCloudImpl::onRemoteVideoStatusUpdated(OptionalText userId, std::int64_t streamType, std::uint64_t status, std::uint64_t reason,
    Value info)
{
    rooms::sendEvent(*this, "onRemoteVideoStatusUpdated", { text(userId), streamType, status, reason, extra(info) });
}

void TRTCCloudImpl::onUserVideoSizeChanged(OptionalText userId, std::int64_t streamType, std::int32_t width, std::int32_t height)
{
    rooms::sendEvent(*this, "onUserVideoSizeChanged", { text(userId), streamType, width, height });
}

// Local quality comes first, then the remote entries in SDK order; an empty remote list is sent as
// an empty array, not left out.
void TRTCCloudImpl::onNetworkQuality(roomsdk::RoomQualityInfo const& local, std::vector<roomsdk::RoomQualityInfo> const& remote)
{
    Value::Array remotes;
    for (auto const& info : remote)
        remotes.push_back(quality(info));
    rooms::sendEvent(*this, "onNetworkQuality", { quality(local), Value(std::move(remotes)) });
}

// Empty local or remote statistics lists still appear as empty arrays under their keys.
void TRTCCloudImpl::onStatistics(roomsdk::RoomStatistics const& s)
{
    Value::Array locals, remotes;
    for (auto const& entry : s.localStatistics)
        locals.push_back(localEntry(entry));
    for (auto const& entry : s.remoteStatistics)
        remotes.push_back(remoteEntry(entry));
    // The page keys "sendBytes" and "receiveBytes" differ from the SDK's field names sentBytes and
    // receivedBytes; pages must use the keys written here.
    rooms::sendEvent(*this, "onStatistics",
        { Value::dictionary({ { "appCpu", s.appCpu }, { "systemCpu", s.systemCpu }, { "upLoss", s.upLoss }, { "downLoss", s.downLoss },
            { "rtt", s.rtt }, { "gatewayRtt", s.gatewayRtt }, { "sendBytes", s.sentBytes }, { "receiveBytes", s.receivedBytes },
            { "localArray", Value(std::move(locals)) }, { "remoteArray", Value(std::move(remotes)) } }) });
}

// errMsg and ip sit inside the dictionary, so a missing value is "" and the other keys always
// arrive.
void TRTCCloudImpl::onSpeedTestResult(roomsdk::RoomSpeedTestResult const& r)
{
    rooms::sendEvent(*this, "onSpeedTestResult",
        { Value::dictionary({ { "success", r.success }, { "errMsg", textOrEmpty(r.errMsg) }, { "ip", textOrEmpty(r.ip) },
            { "quality", r.quality }, { "upLostRate", r.upLostRate }, { "downLostRate", r.downLostRate }, { "rtt", r.rtt },
            { "availableUpBandwidth", r.availableUpBandwidth }, { "availableDownBandwidth", r.availableDownBandwidth } }) });
}

// Connection and device-ready events carry no data; only their arrival matters.
void TRTCCloudImpl::onConnectionLost() { rooms::sendEvent(*this, "onConnectionLost", {}); }
void TRTCCloudImpl::onTryToReconnect() { rooms::sendEvent(*this, "onTryToReconnect", {}); }
void TRTCCloudImpl::onConnectionRecovery() { rooms::sendEvent(*this, "onConnectionRecovery", {}); }
void TRTCCloudImpl::onCameraDidReady() { rooms::sendEvent(*this, "onCameraDidReady", {}); }
void TRTCCloudImpl::onMicDidReady() { rooms::sendEvent(*this, "onMicDidReady", {}); }

// The new route comes first, then the route it changed from.
void TRTCCloudImpl::onAudioRouteChanged(std::int64_t route, std::int64_t from)
{
    rooms::sendEvent(*this, "onAudioRouteChanged", { route, from });
}

// The per-user array, possibly empty, comes first and the total volume second.
void TRTCCloudImpl::onUserVoiceVolume(std::vector<roomsdk::RoomVolumeInfo> const& volumes, std::int64_t total)
{
    Value::Array entries;
    for (auto const& info : volumes)
        entries.push_back(Value::dictionary({ { "userId", textOrEmpty(info.userId) }, { "volume", info.volume } }));
    rooms::sendEvent(*this, "onUserVoiceVolume", { Value(std::move(entries)), total });
}

// A missing message and an empty one both reach the page as "". The page event is named
// "onRecvCustomCmdMsg", without the UserId suffix that the miss event keeps.
void TRTCCloudImpl::onRecvCustomCmdMsgUserId(OptionalText userId, std::int64_t cmdId, std::uint32_t seq,
    std::optional<Value::Bytes> message)
{
    // Bad bytes become U+FFFD rather than no text, which would cut the data before it.
    std::string decoded;
    // Views the bytes as characters without copying them; only the repaired string is kept.
    if (message && !message->empty())
        decoded = foundation::toValidUtf8(std::string_view(reinterpret_cast<char const*>(message->data()), message->size()));
    rooms::sendEvent(*this, "onRecvCustomCmdMsg", { text(userId), cmdId, seq, decoded });
}

// The event keeps the delegate's full name, so pages listen for "onMissCustomCmdMsgUserId".
void TRTCCloudImpl::onMissCustomCmdMsgUserId(OptionalText userId, std::int64_t cmdId, std::int64_t errCode, std::int64_t missed)
{
    rooms::sendEvent(*this, "onMissCustomCmdMsgUserId", { text(userId), cmdId, errCode, missed });
}

// Every three bytes become four characters, so 0xFF 0x00 0x41 arrives as "/wBB"; pages decode the
// Base64 to get the raw SEI bytes back.
void TRTCCloudImpl::onRecvSEIMsg(OptionalText userId, Value::Bytes message)
{
    // Pages get bytes as text of the same bytes, which is lossy for any that are not UTF-8:
    // Base64 carries every byte.
    rooms::sendEvent(*this, "onRecvSEIMsg", { text(userId), foundation::base64Encoded(message) });
}

// Publishing and CDN results follow the code-then-message pattern; an absent message leaves only
// the code.
void TRTCCloudImpl::onStartPublishing(std::int32_t e, OptionalText m) { rooms::sendEvent(*this, "onStartPublishing", { e, text(m) }); }
void TRTCCloudImpl::onStopPublishing(std::int32_t e, OptionalText m) { rooms::sendEvent(*this, "onStopPublishing", { e, text(m) }); }
void TRTCCloudImpl::onStartPublishCDNStream(std::int32_t e, OptionalText m) { rooms::sendEvent(*this, "onStartPublishCDNStream", { e, text(m) }); }
void TRTCCloudImpl::onStopPublishCDNStream(std::int32_t e, OptionalText m) { rooms::sendEvent(*this, "onStopPublishCDNStream", { e, text(m) }); }
void TRTCCloudImpl::onSetMixTranscodingConfig(std::int32_t e, OptionalText m) { rooms::sendEvent(*this, "onSetMixTranscodingConfig", { e, text(m) }); }
// Event names match the delegate method names exactly, so pages listen for "onScreenCaptureStoped"
// as written.
void TRTCCloudImpl::onScreenCaptureStarted() { rooms::sendEvent(*this, "onScreenCaptureStarted", {}); }
void TRTCCloudImpl::onScreenCapturePaused(std::int32_t reason) { rooms::sendEvent(*this, "onScreenCapturePaused", { reason }); }
void TRTCCloudImpl::onScreenCaptureResumed(std::int32_t reason) { rooms::sendEvent(*this, "onScreenCaptureResumed", { reason }); }
void TRTCCloudImpl::onScreenCaptureStoped(std::int32_t reason) { rooms::sendEvent(*this, "onScreenCaptureStoped", { reason }); }
// Recording events send the code, then the file path; an absent path leaves just the code.
void TRTCCloudImpl::onLocalRecordBegin(std::int64_t code, OptionalText path) { rooms::sendEvent(*this, "onLocalRecordBegin", { code, text(path) }); }
void TRTCCloudImpl::onLocalRecording(std::int64_t code, OptionalText path) { rooms::sendEvent(*this, "onLocalRecording", { code, text(path) }); }
void TRTCCloudImpl::onLocalRecordComplete(std::int64_t code, OptionalText path) { rooms::sendEvent(*this, "onLocalRecordComplete", { code, text(path) }); }
