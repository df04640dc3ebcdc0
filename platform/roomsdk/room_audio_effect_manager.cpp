/*
 * Simulates music playback on timers. startPlayMusic files a Piece under its id and reads the
 * piece's length on a worker. It reports the start on the SDK's thread, then begins the piece on
 * the main loop, where tick reports progress until the played time reaches the total and then
 * reports completion. A Piece's state is shared through m_pieces behind m_mutex. A piece counts
 * only while it is still the entry of its id, so stop, replace and finish all work by removing or
 * swapping that entry.
 */
#include "platform/roomsdk/room_audio_effect_manager.h"

#include "platform/device/device_rooms.h"
#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/queue.h"
#include "platform/objc/class_builder.h"
#include "platform/roomsdk/room_call_log.h"
#include "platform/roomsdk/room_music_probe.h"
#include "platform/roomsdk/room_sdk_thread.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <optional>

namespace roomsdk {

namespace {

// How long the piece's source plays, in ms, as the device has it; nothing when it cannot be read.
std::optional<std::int64_t> lengthOf(std::string const& path, std::atomic<bool> const& cancelled)
{
    // The device's musicSeconds takes precedence over any path. For example, 2.5 s gives 2500 ms
    // and no probe runs.
    if (auto seconds = foundation::DeviceRooms::current().musicSeconds)
        return std::llround(*seconds * 1000);
    if (path.empty())
        return std::nullopt;
    return probeMusicMs(path, cancelled);
}

// The piece played loopCount + 1 times, saturated: a count no piece could ever finish plays for
// as long as the clock can tell.
std::int64_t totalMsOf(std::int64_t pieceMs, std::int64_t loopCount)
{
    constexpr auto kLongest = std::numeric_limits<std::int64_t>::max();
    // A negative loop count plays the piece once. The largest count stays the largest instead of
    // overflowing on the +1.
    std::int64_t const plays = loopCount < 0 ? 1 : loopCount == kLongest ? kLongest : loopCount + 1;
    if (pieceMs <= 0)
        return 0;
    // The product is computed only when it cannot overflow. A 3000 ms piece with loopCount 2 plays
    // 3 times, for 9000 ms. With a count near the maximum, the product would exceed int64, so the
    // maximum is returned instead. An empty piece totals 0, so its first tick completes it.
    return plays > kLongest / pieceMs ? kLongest : pieceMs * plays;
}

}

struct RoomAudioEffectManager::Piece {
    RoomMusicParam param;
    OnStart onStart;
    OnProgress onProgress;
    OnComplete onComplete;
    // Set once the piece is stopped or replaced: its probe gives up.
    std::atomic<bool> cancelled { false };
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

RoomAudioEffectManager::~RoomAudioEffectManager()
{
    // Pending tasks still hold the pieces after the manager is gone. Marking each piece cancelled
    // makes its probe give up and its SDK-thread start task return without calling anything.
    for (auto const& [id, piece] : m_pieces)
        piece->cancelled = true;
}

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
        auto& slot = m_pieces[param.id];
        // An earlier piece with the same id is cancelled before it is replaced, so only the new
        // piece reports.
        if (slot)
            slot->cancelled = true;
        slot = piece;
    }
    // The source is read on a worker, since an address may take its time-out to answer and the
    // SDK's thread carries every callback of the room; the start is reported on the SDK's thread.
    Weak<RoomAudioEffectManager> weak(this);
    dispatch::globalQueue().async([weak, piece] {
        auto const fileMs = lengthOf(piece->param.path, piece->cancelled);
        // When the length cannot be read, the piece is forgotten here on the worker. It still
        // falls through, so its start reports kMusicOpenFailed on the SDK's thread, unless it was
        // cancelled meanwhile.
        if (!fileMs) {
            if (auto manager = weak.lock())
                manager->finish(piece->param.id, piece.get());
        }
        runOnSdkThread([weak, piece, fileMs] {
            if (piece->cancelled)
                return;
            if (!fileMs) {
                if (piece->onStart)
                    piece->onStart(kMusicOpenFailed);
                return;
            }
            if (piece->onStart)
                piece->onStart(0);
            // The main-loop begin is posted only after onStart has returned.
            dispatch::MainLoop::main().post([weak, piece, fileMs = *fileMs] {
                if (auto manager = weak.lock())
                    manager->begin(piece, fileMs);
            });
        });
    });
}

void RoomAudioEffectManager::begin(std::shared_ptr<Piece> const& piece, std::int64_t fileMs)
{
    {
        std::lock_guard guard(m_mutex);
        auto found = m_pieces.find(piece->param.id);
        // A piece that was stopped or replaced is no longer the entry of its id, so it never
        // begins.
        if (found == m_pieces.end() || found->second != piece)
            return;
        piece->begun = true;
        piece->fileMs = fileMs;
        // Worked example with a 10000 ms file. startTimeMS 2000 and endTimeMS 0 give firstMs 2000
        // and pieceMs 8000. endTimeMS 6000 gives pieceMs 4000. A startTimeMS past the end clamps
        // to 10000 and leaves pieceMs 0.
        piece->firstMs = std::clamp<std::int64_t>(piece->param.startTimeMS, 0, fileMs);
        auto const lastMs = piece->param.endTimeMS > 0 ? std::min(piece->param.endTimeMS, fileMs) : fileMs;
        piece->pieceMs = std::max<std::int64_t>(0, lastMs - piece->firstMs);
        piece->resumedAt = dispatch::MainLoop::main().now();
    }
    // Chain 0 is the number a fresh piece carries, so this first tick starts the piece's first
    // chain.
    tick(piece, 0);
}

void RoomAudioEffectManager::tick(std::shared_ptr<Piece> const& piece, std::uint64_t chain)
{
    std::int64_t playedMs = 0;
    std::int64_t totalMs = 0;
    {
        std::lock_guard guard(m_mutex);
        auto found = m_pieces.find(piece->param.id);
        // A tick for a paused piece ends its chain. So does a tick carrying an older chain number
        // after a resume. As a result, at most one chain of reports runs for a piece.
        if (found == m_pieces.end() || found->second != piece || piece->paused || piece->chain != chain)
            return;
        // Played time is the seconds stored at the last pause plus the time since the last resume.
        // For example, 1.2 s before a pause and a resume 0.5 s ago give 1700 ms.
        double const played = piece->playedSeconds + dispatch::MainLoop::main().now() - piece->resumedAt;
        playedMs = std::llround(played * 1000);
        totalMs = totalMsOf(piece->pieceMs, piece->param.loopCount);
    }
    if (playedMs >= totalMs) {
        // The piece is forgotten before onComplete is queued, so playingMusicIds no longer lists
        // it when the callback runs.
        finish(piece->param.id, piece.get());
        runOnSdkThread([piece] {
            if (piece->onComplete)
                piece->onComplete(0);
        });
        return;
    }
    // The position wraps on every loop. With firstMs 2000 and pieceMs 8000, 9500 ms played gives
    // 2000 + 1500 = 3500.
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
    // The pointer comparison means a finish for a replaced piece leaves its successor in place.
    if (found != m_pieces.end() && found->second.get() == piece)
        m_pieces.erase(found);
}

void RoomAudioEffectManager::stopPlayMusic(std::int32_t id)
{
    RoomCallLog::record("stopPlayMusic:", { id });
    std::lock_guard guard(m_mutex);
    if (auto found = m_pieces.find(id); found != m_pieces.end()) {
        // Cancelling also reaches tasks that still hold the piece: its probe gives up and a
        // pending start calls nothing.
        found->second->cancelled = true;
        m_pieces.erase(found);
    }
}

void RoomAudioEffectManager::pausePlayMusic(std::int32_t id)
{
    RoomCallLog::record("pausePlayMusic:", { id });
    std::lock_guard guard(m_mutex);
    auto found = m_pieces.find(id);
    // A pause before the piece has begun, or a second pause, is ignored. Before begin there is no
    // resumedAt to count from.
    if (found == m_pieces.end() || !found->second->begun || found->second->paused)
        return;
    auto& piece = *found->second;
    // The play time up to now is stored. For example, resumed at 10.0 s with 1.2 s stored, a pause
    // at 10.5 s stores 1.7 s.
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
        // Bumping the chain makes any tick still pending from before the pause do nothing. A quick
        // pause and resume therefore never leaves two chains running.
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
    // The ids come out in ascending order, since m_pieces is a std::map.
    for (auto const& [id, piece] : m_pieces)
        ids.push_back(id);
    return ids;
}

}
