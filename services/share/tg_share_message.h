#pragma once

// One message a script shares, read from its message dictionary:
//
//   content, title, media, href   text entries ("content", "title", "media", "href")
//   pictures, thumbs              non-empty arrays ("pictures", "thumbs")
//   latitude, longitude           "geo" {"latitude", "longitude"}: text, or a number as text
//   miniProgram                   a dictionary
//   msgType                       "type" text, else "none"
//   scene                         "extra" {"scene"}, ignoring case: "WXSceneSession" 1,
//                                 "WXSceneFavorite" 2, "WXSceneTimeline" (and the old spelling
//                                 "WXSenceTimeline") 0; anything else 1
//   interface                     ignoring case: "slient" 1, "editable" 2; anything else 0
//                                 (only the historical "slient" is silent)
//   sendPict, sendThumb           the picture and thumb a provider sends: the first picture
//                                 when it is text, else the first thumb; the first thumb
//                                 when it is text (set by withPicturesChosen)
//
// Immutable once made; safe to share between threads.

#include "platform/foundation/value.h"
#include "platform/objc/object.h"

#include <cstdint>
#include <optional>
#include <string>

class TGShareMessage : public NSObject {
    OBJC_CLASS(TGShareMessage, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<TGShareMessage>&) { }

    // "msgWithDict:": null when the value is not a dictionary; sendPict and sendThumb unset.
    static Ref<TGShareMessage> msgWithDict(foundation::Value const& dict);
    // What the service frame's getMsgWithDict: makes: msgWithDict: with sendPict and sendThumb.
    static Ref<TGShareMessage> withPicturesChosen(foundation::Value const& dict);

    TGShareMessage() = default;

    std::optional<std::string> const& content() const { return m_content; }
    foundation::Value::Array const& pictures() const { return m_pictures; }
    foundation::Value::Array const& thumbs() const { return m_thumbs; }
    std::optional<std::string> const& sendPict() const { return m_sendPict; }
    std::optional<std::string> const& sendThumb() const { return m_sendThumb; }
    std::optional<std::string> const& latitude() const { return m_latitude; }
    std::optional<std::string> const& longitude() const { return m_longitude; }
    std::optional<std::string> const& title() const { return m_title; }
    std::optional<std::string> const& media() const { return m_media; }
    foundation::Value const& miniProgram() const { return m_miniProgram; }
    std::string const& msgType() const { return m_msgType; }
    std::optional<std::string> const& href() const { return m_href; }
    std::int64_t scene() const { return m_scene; }
    std::int64_t interface() const { return m_interface; }

private:
    std::optional<std::string> m_content;
    foundation::Value::Array m_pictures;
    foundation::Value::Array m_thumbs;
    std::optional<std::string> m_sendPict;
    std::optional<std::string> m_sendThumb;
    std::optional<std::string> m_latitude;
    std::optional<std::string> m_longitude;
    std::optional<std::string> m_title;
    std::optional<std::string> m_media;
    foundation::Value m_miniProgram;
    std::string m_msgType { "none" };
    std::optional<std::string> m_href;
    std::int64_t m_scene { 1 };
    std::int64_t m_interface { 0 };
};
