/*
 * Builds share messages from a script's message dictionary. File-local helpers coerce each entry
 * to text, an array, coordinate text, or a scene or interface number, and msgWithDict stores their
 * results on a new object. withPicturesChosen runs msgWithDict and then picks the picture and
 * thumb to send from the first array elements. An entry of the wrong type leaves its field at the
 * member default: text unset, arrays empty, type "none", scene 1 and interface 0.
 */
#include "services/share/tg_share_message.h"

#include "platform/foundation/ascii_text.h"
#include "platform/foundation/coercion.h"
#include "platform/objc/class_builder.h"
#include "runtime/constants/tmb_strings.h"

OBJC_DEFINE_CLASS(TGShareMessage)

namespace {

// Anything but a string gives an unset value; an empty string stays set as empty text.
std::optional<std::string> shareText(foundation::Value const& value)
{
    return value.isString() ? std::optional<std::string>(value.asString()) : std::nullopt;
}

// An array is kept as it is, even when it is empty; any other value gives an empty array.
foundation::Value::Array nonEmptyArray(foundation::Value const& value)
{
    return value.isArray() ? value.asArray() : foundation::Value::Array {};
}

// Text unchanged, a number as its text.
std::optional<std::string> coordinateText(foundation::Value const& value)
{
    if (value.isString())
        return value.asString();
    if (value.isInt() || value.isDouble())
        return foundation::stringValue(value, "");
    return std::nullopt;
}

// Lower-casing makes the match ignore case, so "WXSceneFavorite" becomes "wxscenefavorite" and
// gives 2; a missing or non-string "scene" gives 1.
std::int64_t sceneOf(foundation::Value const& extra)
{
    auto const& scene = extra["scene"];
    if (!scene.isString())
        return 1;
    auto const name = foundation::asciiLowercased(scene.asString());
    if (name == "wxscenefavorite")
        return 2;
    if (name == "wxscenetimeline" || name == "wxsencetimeline")
        return 0;
    return 1;
}

std::int64_t interfaceOf(foundation::Value const& value)
{
    if (!value.isString())
        return 0;
    auto const name = foundation::asciiLowercased(value.asString());
    if (name == "slient")
        return 1;
    if (name == "editable")
        return 2;
    return 0;
}

}

Ref<TGShareMessage> TGShareMessage::msgWithDict(foundation::Value const& dict)
{
    if (!dict.isDictionary())
        return nullptr;
    auto message = objc::make<TGShareMessage>();
    message->m_content = shareText(dict[g_tmb_string_content]);
    message->m_pictures = nonEmptyArray(dict["pictures"]);
    message->m_thumbs = nonEmptyArray(dict["thumbs"]);
    // Both coordinates come from the nested "geo" entry but are read separately, so one can be set
    // while the other stays unset.
    auto const& geo = dict["geo"];
    message->m_latitude = coordinateText(geo["latitude"]);
    message->m_longitude = coordinateText(geo["longitude"]);
    message->m_title = shareText(dict[g_tmb_string_title]);
    message->m_media = shareText(dict["media"]);
    if (dict["miniProgram"].isDictionary())
        message->m_miniProgram = dict["miniProgram"];
    // A missing or non-text "type" gives "none", the same as the member default.
    message->m_msgType = shareText(dict[g_tmb_string_type]).value_or("none");
    message->m_href = shareText(dict[g_tmb_string_href]);
    message->m_scene = sceneOf(dict["extra"]);
    message->m_interface = interfaceOf(dict["interface"]);
    return message;
}

Ref<TGShareMessage> TGShareMessage::withPicturesChosen(foundation::Value const& dict)
{
    auto message = msgWithDict(dict);
    if (!message)
        return nullptr;
    // The first picture counts only when it is a string; a non-string first element leaves
    // sendPict unset here.
    if (!message->m_pictures.empty())
        message->m_sendPict = shareText(message->m_pictures.front());
    if (!message->m_thumbs.empty())
        message->m_sendThumb = shareText(message->m_thumbs.front());
    // For example, pictures [42] and thumbs ["t.png"] leave sendPict unset from 42, so it takes
    // "t.png", the same value as sendThumb.
    if (!message->m_sendPict)
        message->m_sendPict = message->m_sendThumb;
    return message;
}
