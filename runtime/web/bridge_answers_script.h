#pragma once

// What both engines' bridge scripts share, pasted at the top of each one's function: the table
// of callbacks (`callbackId(success, fail)`), the console's text of its arguments
// (`consoleLine(args)`) and the delivery of one answer to its callback (`deliverAnswer(id, json,
// key, added, restart, join)`, where a growing text arrives as what was added under its key and
// `join` gives its whole; `joinText` keeps it on the callback's entry), and `noteCall(plugin,
// action, args)`, told of each call before it leaves the page, which retires at once the
// callbacks of what a call ends (a cleared watch's), so an answer already on its way is dropped.

namespace runtime {

extern char const* const kBridgeAnswersScript;

}
