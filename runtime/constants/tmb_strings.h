/*
 * Declares inline constexpr string_view constants, so every file that includes this header shares
 * one definition per name with no separate source file. The constants are grouped by the feature
 * that uses them.
 */
#pragma once

// The runtime's key constants: dictionary keys, keyword values, event names and animation names
// that plugins share with the runtime and with page scripts. Compile-time texts, usable from any
// thread. A constant's text is its name's suffix unless a comment says why it differs.

#include <string_view>

// Geometry, layout and styles.
inline constexpr std::string_view g_tmb_string_left = "left";
// Together with left, width and height, these are the rectangle keys read by getValueFromJSRect.
inline constexpr std::string_view g_tmb_string_top = "top";
inline constexpr std::string_view g_tmb_string_bottom = "bottom";
inline constexpr std::string_view g_tmb_string_width = "width";
inline constexpr std::string_view g_tmb_string_height = "height";
inline constexpr std::string_view g_tmb_string_right = "right";
inline constexpr std::string_view g_tmb_string_center = "center";
inline constexpr std::string_view g_tmb_string_align = "align";
inline constexpr std::string_view g_tmb_string_popover = "popover";
inline constexpr std::string_view g_tmb_string_style = "style";
inline constexpr std::string_view g_tmb_string_background = "background";
inline constexpr std::string_view g_tmb_string_orientation = "orientation";
inline constexpr std::string_view g_tmb_string_position = "position";
inline constexpr std::string_view g_tmb_string_static = "static";
inline constexpr std::string_view g_tmb_string_absolute = "absolute";

// Keys shared by many answers and options.
inline constexpr std::string_view g_tmb_string_id = "id";
inline constexpr std::string_view g_tmb_string_uuid = "uuid";
inline constexpr std::string_view g_tmb_string_name = "name";
inline constexpr std::string_view g_tmb_string_type = "type";
inline constexpr std::string_view g_tmb_string_target = "target";
inline constexpr std::string_view g_tmb_string_icon = "icon";
inline constexpr std::string_view g_tmb_string_none = "none";
inline constexpr std::string_view g_tmb_string_title = "title";
inline constexpr std::string_view g_tmb_string_message = "message";
inline constexpr std::string_view g_tmb_string_index = "index";
inline constexpr std::string_view g_tmb_string_default = "default";

// Dialogs and toasts.
inline constexpr std::string_view g_tmb_string_cancel = "cancel";
inline constexpr std::string_view g_tmb_string_duration = "duration";

// Drawn views and their transitions.
inline constexpr std::string_view g_tmb_string_tag = "tag";
inline constexpr std::string_view g_tmb_string_color = "color";
inline constexpr std::string_view g_tmb_string_text = "text";
inline constexpr std::string_view g_tmb_string_styles = "styles";
inline constexpr std::string_view g_tmb_string_fontSrc = "fontSrc";
inline constexpr std::string_view g_tmb_string_family = "family";
// The text uses a hyphen where the name has an underscore.
inline constexpr std::string_view g_tmb_string_pop_out = "pop-out";
// As with pop-out, hyphens in the text stand for underscores in the name.
inline constexpr std::string_view g_tmb_string_slide_in_right = "slide-in-right";
inline constexpr std::string_view g_tmb_string_slide_out_right = "slide-out-right";
inline constexpr std::string_view g_tmb_string_long = "long";
inline constexpr std::string_view g_tmb_string_animation = "animation";

// Addresses, files and media.
inline constexpr std::string_view g_tmb_string_src = "src";
inline constexpr std::string_view g_tmb_string_baseURL = "baseURL";
inline constexpr std::string_view g_tmb_string_filename = "filename";
inline constexpr std::string_view g_tmb_string_file = "file";
inline constexpr std::string_view g_tmb_string_filter = "filter";
inline constexpr std::string_view g_tmb_string_video = "video";
inline constexpr std::string_view g_tmb_string_jpg = "jpg";
inline constexpr std::string_view g_tmb_string_png = "png";
inline constexpr std::string_view g_tmb_string_bps = "bps";

// Share messages and service descriptions.
inline constexpr std::string_view g_tmb_string_content = "content";
inline constexpr std::string_view g_tmb_string_href = "href";
inline constexpr std::string_view g_tmb_string_description = "description";
inline constexpr std::string_view g_tmb_string_nativeClient = "nativeClient";

// The app and the engine.
inline constexpr std::string_view g_tmb_string_appid = "appid";
inline constexpr std::string_view g_tmb_string_stream = "stream";
inline constexpr std::string_view g_tmb_string_dark = "dark";
inline constexpr std::string_view g_tmb_string_light = "light";

// Authorization strings.
inline constexpr std::string_view g_tmb_string_authorized = "authorized";
inline constexpr std::string_view g_tmb_string_denied = "denied";
inline constexpr std::string_view g_tmb_string_notDetermined = "notDetermined";

// Request records of the XHR plugin.
inline constexpr std::string_view g_tmb_string_readyState = "readyState";
inline constexpr std::string_view g_tmb_string_status = "status";
inline constexpr std::string_view g_tmb_string_statusText = "statusText";
inline constexpr std::string_view g_tmb_string_header = "header";
inline constexpr std::string_view g_tmb_string_responseText = "responseText";
inline constexpr std::string_view g_tmb_string_revSize = "revSize";
inline constexpr std::string_view g_tmb_string_totalSize = "totalSize";
inline constexpr std::string_view g_tmb_string_error = "error";

// Position answers.
inline constexpr std::string_view g_tmb_string_timestamp = "timestamp";
inline constexpr std::string_view g_tmb_string_velocity = "velocity";
inline constexpr std::string_view g_tmb_string_altitudeAccuracy = "altitudeAccuracy";
inline constexpr std::string_view g_tmb_string_accuracy = "accuracy";
inline constexpr std::string_view g_tmb_string_heading = "heading";
inline constexpr std::string_view g_tmb_string_altitude = "altitude";
inline constexpr std::string_view g_tmb_string_latitude = "latitude";
inline constexpr std::string_view g_tmb_string_longitude = "longitude";
// Push messages: listener types, message records and remote payload keys.
inline constexpr std::string_view g_tmb_string_receive = "receive";
inline constexpr std::string_view g_tmb_string_click = "click";
inline constexpr std::string_view g_tmb_string_payload = "payload";
inline constexpr std::string_view g_tmb_string_aps = "aps";
inline constexpr std::string_view g_tmb_string_alert = "alert";
inline constexpr std::string_view g_tmb_string_body = "body";
inline constexpr std::string_view g_tmb_string_token = "token";
inline constexpr std::string_view g_tmb_string_kavopush_version = "kavopush_version";
inline constexpr std::string_view g_tmb_string_kavopush_data = "kavopush_data";
inline constexpr std::string_view g_tmb_string_adpushaction = "adpushaction";
// The payload entry naming an advertising message's action.
inline constexpr std::string_view g_tmb_string_pushAction = "pushAction";
inline constexpr std::string_view g_tmb_string_delay = "delay";
inline constexpr std::string_view g_tmb_string_system = "system";
// The user-defaults key of whether notification alerts are enabled.
inline constexpr std::string_view g_tmb_string_kavoad_pushAlert_enable = "kavoad_pushAlert_enable";
