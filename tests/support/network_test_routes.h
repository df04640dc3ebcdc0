#pragma once

// The routes the network tests share, added to a loopback server (loopback_http_server.h):
//   /echo            GET, POST, PUT: 200 JSON {"method", "body", "test": the X-Test field or ""},
//                    with the fields X-Reply: yes and X-Twice sent twice ("one", "two")
//   /chunked         200 chunked: "alpha ", "beta ", "gamma"
//   /unknown-length  200 "no length here", no Content-Length, ended by closing the connection
//   /split           200 chunked: kSplitFirst, then, once the server was released, kSplitRest
//   /gbk?charset=c   200 kGbkBody as text/plain, with "; charset=c" when c is given
//   /empty           200 with an empty body
//   /bytes?n=N       200 N bytes "x"
//   /counting?n=N    200 chunked: N bytes of countingText(N), sent 64 KiB at a time
//   /missing         404 "nothing here"
//   /redirect        302 to /echo
//   /auth            401 with a basic challenge unless the request has user "me", password "pw";
//                    then 200 "welcome"
//   /stall           never answers
//   /stall-body      200 chunked "partial", then never goes on
// Stalled answers end when the server is destroyed.

#include <cstddef>
#include <string>
#include <string_view>

namespace testsupport {

class LoopbackHttpServer;

inline constexpr std::string_view kSplitFirst = "Gr\xC3\xBC\xC3\x9F" "e, \xE4\xB8";
inline constexpr std::string_view kSplitRest = "\x96\xE7\x95\x8C";
// "你好，世界" in GBK.
inline constexpr std::string_view kGbkBody = "\xC4\xE3\xBA\xC3\xA3\xAC\xCA\xC0\xBD\xE7";
inline constexpr std::string_view kGbkText = "你好，世界";

// The decimal numbers from 0 on, one a line, cut to `length` bytes: no stretch repeats another.
std::string countingText(std::size_t length);

void addNetworkTestRoutes(LoopbackHttpServer& server);

}
