/*
 * Builds the 735 x 735 RGBA scan window: every pixel grey 235 with alpha 255, and when a code is
 * asked for, the QR picture is pasted (side − code width) / 2 pixels in from the top-left on both
 * axes, its dark modules drawn at 20.
 */
#include "bench/barcode_crop.h"

#include "tests/support/test_barcodes.h"

namespace benchbarcode {

testpictures::Picture scanWindow(bool withCode)
{
    int const side = 735;
    testpictures::Picture window { side, side, std::vector<std::uint8_t>(static_cast<std::size_t>(side) * side * 4, 235) };
    for (std::size_t i = 3; i < window.pixels.size(); i += 4)
        window.pixels[i] = 255;
    if (!withCode)
        return window;
    auto const code = testbarcodes::qrPicture({ { testbarcodes::bytesOf("https://example.com/vexa/44?item=12345"), {} } }, 8);
    int const at = (side - code.width) / 2;
    for (int y = 0; y < code.height; ++y) {
        for (int x = 0; x < code.width; ++x) {
            auto const* from = &code.pixels[(static_cast<std::size_t>(y) * code.width + x) * 4];
            auto* to = &window.pixels[(static_cast<std::size_t>(y + at) * side + x + at) * 4];
            // Only the first channel of the code picture is read, and any nonzero value counts as
            // light; the window's alpha stays 255.
            to[0] = to[1] = to[2] = from[0] ? 235 : 20;
        }
    }
    return window;
}

}
