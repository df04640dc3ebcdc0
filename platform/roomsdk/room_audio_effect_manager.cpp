#include "platform/roomsdk/room_audio_effect_manager.h"

#include "platform/avfoundation/av_url_asset.h"
#include "platform/device/device_rooms.h"
#include "platform/dispatch/main_loop.h"
#include "platform/foundation/ns_url.h"
#include "platform/objc/class_builder.h"
#include "platform/roomsdk/room_call_log.h"
#include "platform/roomsdk/room_sdk_thread.h"

#include <algorithm>
#include <cmath>

namespace roomsdk {

namespace {

constexpr double kUnreadableSeconds = 5;

// How long the file plays, in ms, as the device has it.
std::int64_t durationOf(std::string const& path)
{
    if (auto seconds = foundation::DeviceRooms::current().musicSeconds)
        return std::llround(*seconds * 1000);
    if (path.empty())
        return std::llround(kUnreadableSeconds * 1000);
    bool const address = path.find("://") != std::string::npos;
    auto url = address ? foundation::NSURL::URLWithString(path) : foundation::NSURL::fileURLWithPath(path);
    auto const duration = url ? avfoundation::AVURLAsset::URLAssetWithURLOptions(url, nullptr)->duration() : avfoundation::kCMTimeInvalid;
    if (!duration.valid || duration.indefinite)
        return std::llround(kUnreadableSeconds * 1000);
    return std::llround(avfoundation::CMTimeGetSeconds(duration) * 1000);
}

}

struct RoomAudioEffectManager::Piece {
    RoomMusicParam param;
    OnStart onStart;
    OnProgress onProgress;
    OnComplete onComplete;
    // Set on the main loop once the file is read; guarded by the manager's mutex.
    bool begun { false };
    bool paused { false };
    std::int64_t fileMs { 0 };
    std::int64_t firstMs { 0 };
    std::int64_t pieceMs { 0 };
    // Played before the last resume, and when that was (main loop clock).
    double playedSeconds { 0 };
    double resumedAt { 0 };
    // Each resume starts a new chain of reports; an older chain's next report does nothing.
    std::uint64_t chain { 0 };
};

OBJC_DEFINE_CLASS(RoomAudioEffectManager)

void RoomAudioEffectManager::defineMethods(objc::ClassBuilder<RoomAudioEffectManager>& b)
{
    b.method("stopPlayMusic:", &RoomAudioEffectManager::stopPlayMusic);
    b.method("pausePlayMusic:", &RoomAudioEffectManager::pausePlayMusic);
    b.method("resumePlayMusic:", &RoomAudioEffectManager::resumePlayMusic);
}

RoomAudioEffectManager::~RoomAudioEffectManager() = default;

void RoomAudioEffectManager::startPlayMusic(RoomMusicParam const& param, OnStart onStart, OnProgress onProgress, OnComplete onComplete)
{
    RoomCallLog::record("startPlayMusic:onStart:onProgress:onComplete:",
        { foundation::Value::dictionary({ { "id", param.id }, { "path", param.path }, { "loopCount", param.loopCount },
            { "publish", param.publish }, { "isShortFile", param.isShortFile }, { "startTimeMS", param.startTimeMS },
            { "endTimeMS", param.endTimeMS } }) });
    auto piece = std::make_shared<Piece>();
    piece->param = param;
    piece->onStart = std::move(onStart);
    piece->onProgress = std::move(onProgress);
    piece->onComplete = std::move(onComplete);
    {
        std::lock_guard guard(m_mutex);
        m_pieces[param.id] = piece;
    }
    // The file is read on the SDK's thread, which then reports the start.
    Weak<RoomAudioEffectManager> weak(this);
    runOnSdkThread([weak, piece] {
        auto const fileMs = durationOf(piece->param.path);
        if (piece->onStart)
            piece->onStart(0);
        dispatch::MainLoop::main().post([weak, piece, fileMs] {
            if (auto manager = weak.lock())
                manager->begin(piece, fileMs);
        });
    });
}

void RoomAudioEffectManager::begin(std::shared_ptr<Piece> const& piece, std::int64_t fileMs)
{
    {
        std::lock_guard guard(m_mutex);
        auto found = m_pieces.find(piece->param.id);
        if (found == m_pieces.end() || found->second != piece)
            return;
        piece->begun = true;
        piece->fileMs = fileMs;
        piece->firstMs = std::clamp<std::int64_t>(piece->param.startTimeMS, 0, fileMs);
        auto const lastMs = piece->param.endTimeMS > 0 ? std::min(piece->param.endTimeMS, fileMs) : fileMs;
        piece->pieceMs = std::max<std::int64_t>(0, lastMs - piece->firstMs);
        piece->resumedAt = dispatch::MainLoop::main().now();
    }
    tick(piece, 0);
}

void RoomAudioEffectManager::tick(std::shared_ptr<Piece> const& piece, std::uint64_t chain)
{
    std::int64_t playedMs = 0;
    std::int64_t totalMs = 0;
    {
        std::lock_guard guard(m_mutex);
        auto found = m_pieces.find(piece->param.id);
        if (found == m_pieces.end() || found->second != piece || piece->paused || piece->chain != chain)
            return;
        double const played = piece->playedSeconds + dispatch::MainLoop::main().now() - piece->resumedAt;
        playedMs = std::llround(played * 1000);
        totalMs = piece->pieceMs * (std::max<std::int64_t>(0, piece->param.loopCount) + 1);
    }
    if (playedMs >= totalMs) {
        finish(piece->param.id, piece.get());
        runOnSdkThread([piece] {
            if (piece->onComplete)
                piece->onComplete(0);
        });
        return;
    }
    std::int64_t const position = piece->firstMs + (piece->pieceMs > 0 ? playedMs % piece->pieceMs : 0);
    runOnSdkThread([piece, position] {
        if (piece->onProgress)
            piece->onProgress(position, piece->fileMs);
    });
    // The next report, or the end when it comes first.
    double const next = std::min(kProgressSeconds, static_cast<double>(totalMs - playedMs) / 1000);
    Weak<RoomAudioEffectManager> weak(this);
    dispatch::MainLoop::main().postDelayed(next, [weak, piece, chain] {
        if (auto manager = weak.lock())
            manager->tick(piece, chain);
    });
}

void RoomAudioEffectManager::finish(std::int32_t id, Piece const* piece)
{
    std::lock_guard guard(m_mutex);
    auto found = m_pieces.find(id);
    if (found != m_pieces.end() && (!piece || found->second.get() == piece))
        m_pieces.erase(found);
}

void RoomAudioEffectManager::stopPlayMusic(std::int32_t id)
{
    RoomCallLog::record("stopPlayMusic:", { id });
    finish(id, nullptr);
}

void RoomAudioEffectManager::pausePlayMusic(std::int32_t id)
{
    RoomCallLog::record("pausePlayMusic:", { id });
    std::lock_guard guard(m_mutex);
    auto found = m_pieces.find(id);
    if (found == m_pieces.end() || !found->second->begun || found->second->paused)
        return;
    auto& piece = *found->second;
    piece.playedSeconds += dispatch::MainLoop::main().now() - piece.resumedAt;
    piece.paused = true;
}

void RoomAudioEffectManager::resumePlayMusic(std::int32_t id)
{
    RoomCallLog::record("resumePlayMusic:", { id });
    std::shared_ptr<Piece> piece;
    std::uint64_t chain = 0;
    {
        std::lock_guard guard(m_mutex);
        auto found = m_pieces.find(id);
        if (found == m_pieces.end() || !found->second->paused)
            return;
        piece = found->second;
        piece->paused = false;
        piece->resumedAt = dispatch::MainLoop::main().now();
        chain = ++piece->chain;
    }
    // The paused piece's last report stopped its chain: this starts it again.
    Weak<RoomAudioEffectManager> weak(this);
    dispatch::MainLoop::main().post([weak, piece, chain] {
        if (auto manager = weak.lock())
            manager->tick(piece, chain);
    });
}

std::vector<std::int32_t> RoomAudioEffectManager::playingMusicIds() const
{
    std::lock_guard guard(m_mutex);
    std::vector<std::int32_t> ids;
    for (auto const& [id, piece] : m_pieces)
        ids.push_back(id);
    return ids;
}

}
