#pragma once

// The rooms SDK's audio-effect manager: plays pieces of music into the room (nothing is heard:
// the stand-in sends no media). A piece lasts its file's or address's duration as a probe on a
// worker reads it (room_music_probe.h), or the simulated device's "musicSeconds" when given
// (platform/device/device_rooms.h), cut to [startTimeMS, endTimeMS) and played loopCount + 1
// times. Its start (code 0), its progress every kProgressSeconds of the main loop's clock (the
// position in the piece and the piece's duration, in ms) and its completion (code 0) reach the
// callbacks on the SDK's thread, in that order. A piece whose length cannot be read (no path,
// no media, no answer within the probe's time-out) starts with kMusicOpenFailed and calls
// nothing more. A piece stopped, or replaced by a new one of its id, calls nothing more (its
// probe gives up); a paused one stands still until resumed.
//
// Test face: playingMusicIds(); its calls are in RoomCallLog.
// Threading: any thread; timing on the main loop.

#include "platform/objc/object.h"
#include "platform/roomsdk/room_records.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace roomsdk {

class RoomAudioEffectManager : public NSObject {
    OBJC_CLASS(RoomAudioEffectManager, NSObject)
public:
    static constexpr double kProgressSeconds = 0.5;
    // The start's code of a piece whose source gives no length.
    static constexpr std::int32_t kMusicOpenFailed = -4001;
    static void defineMethods(objc::ClassBuilder<RoomAudioEffectManager>&);
    RoomAudioEffectManager() = default;
    ~RoomAudioEffectManager() override;

    using OnStart = std::function<void(std::int32_t code)>;
    using OnProgress = std::function<void(std::int64_t progressMs, std::int64_t durationMs)>;
    using OnComplete = std::function<void(std::int32_t code)>;
    // "startPlayMusic:onStart:onProgress:onComplete:".
    void startPlayMusic(RoomMusicParam const& param, OnStart onStart, OnProgress onProgress, OnComplete onComplete);
    void stopPlayMusic(std::int32_t id);
    void pausePlayMusic(std::int32_t id);
    void resumePlayMusic(std::int32_t id);

    // Test face: the pieces started and not yet completed or stopped, by id.
    std::vector<std::int32_t> playingMusicIds() const;

private:
    struct Piece;
    void begin(std::shared_ptr<Piece> const& piece, std::int64_t fileMs);
    void tick(std::shared_ptr<Piece> const& piece, std::uint64_t chain);
    // Forgets the piece when it is still the one of its id.
    void finish(std::int32_t id, Piece const* piece);

    mutable std::mutex m_mutex;
    std::map<std::int32_t, std::shared_ptr<Piece>> m_pieces;
};

}
