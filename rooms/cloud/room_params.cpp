/*
 * Turns script values into the room SDK's records. unsigned32From validates ids. enterParamsFrom
 * takes ids its caller already checked and copies the text fields. encoderParamFrom and
 * renderParamsFrom fill numeric fields only when they are given as numbers; otherwise the record's
 * defaults stay. enableFlagFrom reads a loose truth value from a number or text.
 */
#include "rooms/cloud/room_params.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace rooms {

using foundation::Value;

namespace {

// A plain cast to 32 bits, used for the frame rate and the bitrates.
std::int32_t int32From(Value const& value) { return static_cast<std::int32_t>(value.asInt()); }

// Leaves field untouched unless the key holds text, so an absent or non-text key keeps the
// record's default.
void takeText(Value const& dictionary, char const* key, std::string& field)
{
    if (auto const& value = dictionary[key]; value.isString())
        field = value.asString();
}

}

std::optional<std::uint32_t> unsigned32From(Value const& value)
{
    // Booleans pass through asInt as well. Integers are range-checked before the cast: -1 and
    // 4294967296 answer none, while 4294967295 is kept.
    if (value.isBool() || value.isInt()) {
        auto const n = value.asInt();
        if (n < 0 || n > static_cast<std::int64_t>(UINT32_MAX))
            return std::nullopt;
        return static_cast<std::uint32_t>(n);
    }
    if (value.isDouble()) {
        auto const d = value.asDouble();
        // The negated comparison also refuses NaN, since every comparison with NaN is false.
        // std::trunc refuses fractions: 1400.5 answers none, while 1400.0 becomes 1400.
        if (!(d >= 0 && d <= static_cast<double>(UINT32_MAX)) || std::trunc(d) != d)
            return std::nullopt;
        return static_cast<std::uint32_t>(d);
    }
    return std::nullopt;
}

roomsdk::RoomEnterParams enterParamsFrom(Value const& dictionary, std::uint32_t sdkAppId, std::uint32_t roomId)
{
    roomsdk::RoomEnterParams params;
    params.sdkAppId = sdkAppId;
    params.roomId = roomId;
    // userId and userSig are read without a type check because enterRoom has already refused any
    // dictionary where either is not text.
    params.userId = dictionary["userId"].asString();
    params.userSig = dictionary["userSig"].asString();
    takeText(dictionary, "strRoomId", params.strRoomId);
    // role is copied only when it is numeric; any other value keeps the record's default role.
    if (auto const& role = dictionary["role"]; role.isNumber())
        params.role = role.asInt();
    takeText(dictionary, "streamId", params.streamId);
    takeText(dictionary, "userDefineRecordId", params.userDefineRecordId);
    takeText(dictionary, "privateMapKey", params.privateMapKey);
    takeText(dictionary, "businessInfo", params.businessInfo);
    return params;
}

roomsdk::RoomVideoEncParam encoderParamFrom(Value const& dictionary)
{
    roomsdk::RoomVideoEncParam param;
    if (auto const& v = dictionary["videoResolution"]; v.isNumber())
        param.videoResolution = v.asInt();
    if (auto const& v = dictionary["videoResolutionMode"]; v.isNumber())
        param.resMode = v.asInt();
    if (auto const& v = dictionary["videoFps"]; v.isNumber())
        param.videoFps = int32From(v);
    if (auto const& v = dictionary["videoBitrate"]; v.isNumber())
        param.videoBitrate = int32From(v);
    if (auto const& v = dictionary["minVideoBitrate"]; v.isNumber())
        param.minVideoBitrate = int32From(v);
    // enableAdjustRes is read as a truth value, and only when given as a number.
    if (auto const& v = dictionary["enableAdjustRes"]; v.isNumber())
        param.enableAdjustRes = v.asBool();
    return param;
}

roomsdk::RoomRenderParams renderParamsFrom(Value const& dictionary)
{
    roomsdk::RoomRenderParams params;
    if (auto const& v = dictionary["rotation"]; v.isNumber())
        params.rotation = v.asInt();
    if (auto const& v = dictionary["fillMode"]; v.isNumber())
        params.fillMode = v.asInt();
    // A plain cast moves the signed number into the record's unsigned 64-bit field.
    if (auto const& v = dictionary["mirrorType"]; v.isNumber())
        params.mirrorType = static_cast<std::uint64_t>(v.asInt());
    return params;
}

bool enableFlagFrom(Value const& value)
{
    // A number answers its truth value. Anything that is neither a number nor text is false.
    if (value.isNumber())
        return value.asBool();
    if (!value.isString())
        return false;
    std::string text = value.asString();
    // Case is folded through unsigned char, as std::tolower needs, so "TRUE" and "Yes" match. The
    // "1" test uses the original text, which case folding could not change anyway.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text == "true" || text == "yes" || value.asString() == "1";
}

}
