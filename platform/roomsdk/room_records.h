#pragma once

// The rooms SDK's parameter records, plain values: entering a room, encoding video, rendering
// a stream and playing a piece of music. Defaults are the SDK's.

#include <cstdint>
#include <string>

namespace roomsdk {

struct RoomEnterParams {
    std::uint32_t sdkAppId { 0 };
    std::string userId;
    std::string userSig;
    std::uint32_t roomId { 0 };
    std::string strRoomId;
    // 20: anchor.
    std::int64_t role { 20 };
    std::string streamId;
    std::string userDefineRecordId;
    std::string privateMapKey;
    std::string businessInfo;
};

struct RoomVideoEncParam {
    // 108: 640 x 360.
    std::int64_t videoResolution { 108 };
    // 1: portrait.
    std::int64_t resMode { 1 };
    std::int32_t videoFps { 15 };
    std::int32_t videoBitrate { 550 };
    std::int32_t minVideoBitrate { 0 };
    bool enableAdjustRes { false };
};

struct RoomRenderParams {
    std::int64_t rotation { 0 };
    std::int64_t fillMode { 0 };
    std::uint64_t mirrorType { 0 };
};

struct RoomMusicParam {
    std::int32_t id { 0 };
    // A file path or an address.
    std::string path;
    std::int64_t loopCount { 0 };
    bool publish { false };
    bool isShortFile { false };
    std::int64_t startTimeMS { 0 };
    // 0: the end of the piece.
    std::int64_t endTimeMS { 0 };
};

}
