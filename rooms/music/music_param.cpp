/*
 * Reads a page's music options dictionary into an SDK music record, field by field, through two
 * small setters that skip any key whose value has the wrong kind.
 */
#include "rooms/music/music_param.h"

#include "platform/foundation/coercion.h"

namespace rooms {

namespace {

using foundation::Value;

bool isNumber(Value const* value) { return value && (value->isInt() || value->isDouble() || value->isBool()); }

}

roomsdk::RoomMusicParam musicParamFrom(Value::Dictionary const& options)
{
    roomsdk::RoomMusicParam param;
    // A number or boolean goes through lenientIntValue, with 0 as its fallback, and is cast to the
    // field's own type; a missing key or a text value leaves the field's default.
    auto integer = [&](char const* key, auto& field) {
        if (auto const* value = options.find(key); isNumber(value))
            field = static_cast<std::remove_reference_t<decltype(field)>>(foundation::lenientIntValue(*value, 0));
    };
    auto boolean = [&](char const* key, bool& field) {
        if (auto const* value = options.find(key); isNumber(value))
            field = foundation::lenientBoolValue(*value, false);
    };
    integer("id", param.id);
    if (auto const* path = options.find("path"); path && path->isString())
        param.path = path->asString();
    integer("loopCount", param.loopCount);
    boolean("publish", param.publish);
    boolean("isShortFile", param.isShortFile);
    integer("startTimeMS", param.startTimeMS);
    integer("endTimeMS", param.endTimeMS);
    return param;
}

}
