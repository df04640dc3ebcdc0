#pragma once

// The text that once carried a charset name inside decoded text, followed by the name, and the
// rule both front ends split such text by: exactly one marker splits it into the text and the
// name; none, or more than one, leaves the text whole with "UTF-8".
//
// Pure: safe from any thread.

#include <string>
#include <string_view>

namespace media::barcode {

inline constexpr std::string_view kCharsetMarker = "QXMRB:Q:X:M:R:BB:R:M:X:Q:BRMXQ";

struct MarkedText {
    std::string text;
    std::string charset;
};

MarkedText splitCharsetMarker(std::string const& text);

}
