#pragma once

// A result on its way to a page: its JSON text, and optionally a text that grows from result to
// result of one callback (an XHR body), sent as only what was added to it. The page keeps the
// text per callback id and puts the whole of it, as its own string, under `key` of the result's
// message, where the JSON holds a placeholder; so the page's message is what the JSON with the
// whole text would give, while each byte of the text crosses once.
//
// Plain values; movable.

#include "runtime/web/text_piece.h"

#include <optional>
#include <string>

namespace runtime {

struct GrowingText {
    // The key of the message that holds the text.
    std::string key;
    // What follows the text the page kept for the callback; with `restart`, the text afresh.
    TextPiece added;
    bool restart { false };
};

struct PageResult {
    std::string json;
    std::optional<GrowingText> text;
};

}
