#pragma once

// What both engines' bridge scripts share, pasted at the top of each one's function: the table
// of callbacks (`callbackId(success, fail)`), the console's text of its arguments
// (`consoleLine(args)`) and the delivery of one answer to its callback (`deliverAnswer(id, json,
// key, added, restart, join)`, where a growing text arrives as what was added under its key and
// `join` gives its whole; `joinText` keeps it on the callback's entry).

namespace runtime {

extern char const* const kBridgeAnswersScript;

}
