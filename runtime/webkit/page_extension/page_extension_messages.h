#pragma once

// What the page engine's view and the extension in the page's process say to each other
// (WebKit user messages), known to both sides:
//   extension -> view  kExtensionReady, no parameters: the page's process has the extension.
//   view -> extension  kDeliver, parameters kDeliverFormat (callback id, result JSON, fence,
//                      growing text key or none, restart), with one file descriptor holding the
//                      added text's UTF-8 bytes when there is a key; the extension calls
//                      window.__vexa.deliverBytes(id, json, fence, key, bytes, restart) and
//                      replies kDelivered, or kNotDelivered when it could not.
//   view -> extension  kCallPath, parameters kCallPathFormat (function path, arguments as JSON
//                      text, fence): the extension calls window.__vexa.callPath(path, args,
//                      fence) and replies kCalled, parameters kCalledFormat (whether the page
//                      had the function, the message it threw or none), or kNotDelivered.
//                      Results and calls so take one road and reach the page in the order sent.
//   view -> extension  kResourceMatches, parameters kResourceMatchesFormat (the patterns of the
//                      frame's resource rules, in place of those before), no reply: from then
//                      on the page's requests whose URL one matches go to kResourceScheme, as
//                      kResourceScheme ":" and the URL escaped whole, which the view answers.
// Plain constants, no code: the extension links nothing of the system's but the URL patterns
// (runtime/paths/url_pattern.h).

namespace runtime::webkit {

inline constexpr char kExtensionReady[] = "vexa.extension-ready";
inline constexpr char kDeliver[] = "vexa.deliver";
inline constexpr char kDeliverFormat[] = "(ssxmsb)";
inline constexpr char kDelivered[] = "vexa.delivered";
inline constexpr char kNotDelivered[] = "vexa.not-delivered";
inline constexpr char kCallPath[] = "vexa.call-path";
inline constexpr char kCallPathFormat[] = "(ssx)";
inline constexpr char kCalled[] = "vexa.called";
inline constexpr char kCalledFormat[] = "(bms)";
inline constexpr char kResourceMatches[] = "vexa.resource-matches";
inline constexpr char kResourceMatchesFormat[] = "(as)";
inline constexpr char kResourceScheme[] = "vexa-resource";

}
