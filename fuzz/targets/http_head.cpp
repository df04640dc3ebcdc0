// Header lines of one transfer: at most one head is answered, never an interim (1xx) one,
// whatever the lines hold.
#include "fuzz/fuzz_target.h"
#include "runtime/net/http_head_reader.h"

#include <string_view>

VX_FUZZ_TARGET(http_head)
{
    if (input.empty())
        return;
    // The first byte picks the reader's mode by its low bit and is kept out of the text, which is
    // why empty input returns above.
    HTTPHeadReader reader(input[0] & 1);
    auto text = fuzz::textOf(input.subspan(1));
    int answered = 0;
    // Each head handed back is counted, and any with a status in 100..199 fails the run.
    auto check = [&](std::optional<HTTPHeadReader::Head> const& head) {
        if (!head)
            return;
        ++answered;
        VX_FUZZ_CHECK(head->statusCode < 100 || head->statusCode >= 200);
    };
    while (!text.empty()) {
        auto end = text.find('\n');
        // A line keeps its "\n", so "\r\n" endings reach the reader whole; a last line without one
        // goes as it stands.
        auto line = text.substr(0, end == text.npos ? text.size() : end + 1);
        text.remove_prefix(line.size());
        check(reader.addLine(line));
    }
    // finalHead is asked twice, so a reader that answered on both calls would push the count past
    // one.
    check(reader.finalHead());
    check(reader.finalHead());
    VX_FUZZ_CHECK(answered <= 1);
}

VX_FUZZ_SEEDS(http_head)
{
    // Each seed's leading "\x00" or "\x01" is the mode byte; the first puts a 100 Continue head
    // before the 200.
    return {
        fuzz::bytesOf("\x00HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nSet-Cookie: a=1\r\n"
                      "Set-Cookie: b=2\r\n\r\n"),
        fuzz::bytesOf("\x01HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic\r\n\r\nHTTP/2 204\r\n\r\n"),
        fuzz::bytesOf("\x00HTTP/1.1 302 Found\r\nLocation: /next\r\n\r\n"),
    };
}
