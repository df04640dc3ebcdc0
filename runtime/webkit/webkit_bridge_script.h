#pragma once

// The script every page frame of the page engine gets at document start: `vexa.bridge` and
// `vexa.host` over the engine's two channels, and the engine's own helpers (window.__vexa).
//   asynchronous  window.webkit.messageHandlers.vexa.postMessage(JSON array), one ordered channel:
//                 ["exec", plugin, action, argsJSON], ["console", level, text], ["exit", code];
//                 from the top frame ["started"] (its document exists), ["timers", pending count],
//                 ["settled"] (its load is over); ["fence", n] when a call of the engine into the
//                 page is over, after everything that call posted
//   synchronous   prompt(kPromptMarker, JSON array): ["exec" | "execSync", plugin, action, argsJSON],
//                 ["native", path, argsJSON]; the answer is JSON: {} or {"value": v} or {"error": text}
// An exec goes through the synchronous channel the first time a page names its plugin and
// action (so an unknown or synchronous one throws at once, as in the script engine, and at each
// later call too), and through the asynchronous one afterwards.

#include <string>

namespace runtime::webkit {

std::string const& bridgeScript();
inline constexpr char kPromptMarker[] = "\x01vexa";
inline constexpr char kMessageHandler[] = "vexa";

}
