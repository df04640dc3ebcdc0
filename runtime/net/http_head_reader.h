#pragma once

// Picks the final response out of the header lines libcurl hands over for one transfer. Those
// lines cover every response the transfer met: "100 Continue" and other 1xx interim answers,
// redirects libcurl follows, authentication challenges it answers, and trailers after a
// chunked body. Only the final response's head is answered, once.
//
// A 3xx with a Location, and a 401 or 407 when the transfer has credentials, may be followed
// by another response (libcurl then skips their bodies), so their head is held: the next
// response replaces it, while body bytes or the end of the transfer show it was the final one
// (finalHead). Every other head is final as soon as its block ends.
//
// Not thread-safe: one transfer's callbacks use it, on the network thread.

#include "platform/foundation/value.h"

#include <optional>
#include <string_view>

class HTTPHeadReader {
public:
    struct Head {
        long statusCode { 0 };
        // Header fields in the order the server sent them; repeated names joined with ", ".
        foundation::Value::Dictionary fields;
    };

    explicit HTTPHeadReader(bool answersChallenges) : m_answersChallenges(answersChallenges) { }

    // One line as libcurl gives it, line end included or not. Answers the final head when this
    // line ends its block.
    std::optional<Head> addLine(std::string_view line);
    // Body bytes came or the transfer ended: the held head, unless a head was answered already.
    std::optional<Head> finalHead();

private:
    bool mayBeFollowed(Head const&) const;
    void addField(std::string_view line);

    bool m_answersChallenges;
    bool m_answered { false };
    bool m_inBlock { false };
    Head m_block;
    std::optional<Head> m_held;
};
