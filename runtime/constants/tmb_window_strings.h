#pragma once

// The runtime's window event names, key-event names and the keys of window answers and options.
// A constant's text is its name's suffix unless a comment says why it differs.

#include "runtime/constants/tmb_strings.h"

#include <string_view>

// Window events.
inline constexpr std::string_view g_tmb_string_close = "close";
inline constexpr std::string_view g_tmb_string_loaded = "loaded";
inline constexpr std::string_view g_tmb_string_titleUpdate = "titleUpdate";
inline constexpr std::string_view g_tmb_string_loading = "loading";
inline constexpr std::string_view g_tmb_string_failed = "failed";
inline constexpr std::string_view g_tmb_string_show = "show";
inline constexpr std::string_view g_tmb_string_hide = "hide";
inline constexpr std::string_view g_tmb_string_popGesture = "popGesture";
inline constexpr std::string_view g_tmb_string_maskClick = "maskClick";
inline constexpr std::string_view g_tmb_string_recovery = "recovery";
inline constexpr std::string_view g_tmb_string_slideBounce = "slideBounce";
inline constexpr std::string_view g_tmb_string_selectchanged = "selectchanged";
inline constexpr std::string_view g_tmb_string_rendered = "rendered";
inline constexpr std::string_view g_tmb_string_resize = "resize";
inline constexpr std::string_view g_tmb_string_rendering = "rendering";
// Pages listen to "progressChanged".
inline constexpr std::string_view g_tmb_string_progresschange = "progressChanged";
inline constexpr std::string_view g_tmb_string_pullToRefresh = "pullToRefresh";
// The search input's events keep the title bar's name.
inline constexpr std::string_view g_tmb_string_searchInputChanged = "titleNViewSearchInputChanged";
inline constexpr std::string_view g_tmb_string_searchInputConfirmed = "titleNViewSearchInputConfirmed";
inline constexpr std::string_view g_tmb_string_searchInputClicked = "titleNViewSearchInputClicked";
inline constexpr std::string_view g_tmb_string_searchInputFocusChanged = "titleNViewSearchInputFocusChanged";

// Keys.
inline constexpr std::string_view g_tmb_string_back = "back";
inline constexpr std::string_view g_tmb_string_backbutton = "backbutton";
inline constexpr std::string_view g_tmb_string_extras = "extras";
inline constexpr std::string_view g_tmb_string_url = "url";

// Docking of child windows.
inline constexpr std::string_view g_tmb_string_dock = "dock";
inline constexpr std::string_view g_tmb_string_margin = "margin";
inline constexpr std::string_view g_tmb_string_opacity = "opacity";
