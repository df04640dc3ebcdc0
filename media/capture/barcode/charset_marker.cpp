#include "media/capture/barcode/charset_marker.h"

namespace media::barcode {

// Splits text at a single charset marker: "abc" + marker + "GBK" gives "abc" and "GBK", while a
// second marker keeps the text whole.
MarkedText splitCharsetMarker(std::string const& text)
{
    auto const marker = text.find(kCharsetMarker);
    if (marker != std::string::npos && text.find(kCharsetMarker, marker + 1) == std::string::npos)
        return { text.substr(0, marker), text.substr(marker + kCharsetMarker.size()) };
    return { text, "UTF-8" };
}

}
