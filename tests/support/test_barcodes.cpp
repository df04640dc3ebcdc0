/*
 * Encodes barcodes with libqrencode or libzint and draws them into RGBA pictures that start white.
 * Dark modules are painted grey-level by grey-level with full alpha. A failure at any encoding
 * step returns an empty {} picture.
 */
#include "tests/support/test_barcodes.h"

#include <qrencode.h>
#include <zint.h>

#include <memory>

namespace testbarcodes {

namespace {

testpictures::Picture whitePicture(int width, int height)
{
    // Four bytes of 255 make each pixel opaque white. The width is widened before the
    // multiplication so that a large size does not overflow int.
    return { width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 255) };
}

void paint(testpictures::Picture& picture, int x, int y, std::uint8_t level)
{
    // Pixels are stored row by row, four bytes each: in a picture 10 wide, pixel (3, 2) starts at
    // byte (2 * 10 + 3) * 4 = 92.
    auto* p = &picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 4];
    p[0] = p[1] = p[2] = level;
    p[3] = 255;
}

}

std::vector<std::uint8_t> bytesOf(std::string const& text) { return { text.begin(), text.end() }; }

testpictures::Picture qrPicture(std::vector<QRSegment> const& segments, int moduleSize)
{
    // Version 0 lets libqrencode pick the smallest symbol that fits, at error correction level M.
    std::unique_ptr<QRinput, void (*)(QRinput*)> input(QRinput_new2(0, QR_ECLEVEL_M), QRinput_free);
    if (!input)
        return {};
    for (auto const& segment : segments) {
        // The ECI header is appended just before its segment, so it applies to those bytes.
        if (segment.eci && QRinput_appendECIheader(input.get(), *segment.eci) != 0)
            return {};
        if (QRinput_append(input.get(), QR_MODE_8, static_cast<int>(segment.bytes.size()), segment.bytes.data()) != 0)
            return {};
    }
    std::unique_ptr<QRcode, void (*)(QRcode*)> code(QRcode_encodeInput(input.get()), QRcode_free);
    if (!code)
        return {};
    // A quiet zone of 4 modules surrounds the code: a 21-module code at moduleSize 4 makes a
    // picture (21 + 8) * 4 = 116 pixels square.
    int const quiet = 4;
    int const side = (code->width + 2 * quiet) * moduleSize;
    auto picture = whitePicture(side, side);
    for (int my = 0; my < code->width; ++my) {
        for (int mx = 0; mx < code->width; ++mx) {
            // Bit 0 of each libqrencode module byte marks a dark module; light modules keep the
            // white background.
            if (!(code->data[my * code->width + mx] & 1))
                continue;
            for (int y = 0; y < moduleSize; ++y) {
                for (int x = 0; x < moduleSize; ++x)
                    paint(picture, (mx + quiet) * moduleSize + x, (my + quiet) * moduleSize + y, 0);
            }
        }
    }
    return picture;
}

testpictures::Picture zintPicture(int symbology, std::string const& data, int scale)
{
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    symbol->symbology = symbology;
    symbol->scale = static_cast<float>(scale);
    symbol->whitespace_width = 10;
    symbol->whitespace_height = 10;
    // No human-readable text is drawn under the bars, so the picture holds only the symbol and its
    // margins.
    symbol->show_hrt = 0;
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<unsigned char const*>(data.data()), static_cast<int>(data.size())) >= ZINT_ERROR)
        return {};
    // Renders the symbol into symbol->bitmap, three RGB bytes a pixel, unrotated.
    if (ZBarcode_Buffer(symbol.get(), 0) >= ZINT_ERROR)
        return {};
    auto picture = whitePicture(symbol->bitmap_width, symbol->bitmap_height);
    for (int y = 0; y < symbol->bitmap_height; ++y) {
        for (int x = 0; x < symbol->bitmap_width; ++x) {
            auto const* rgb = &symbol->bitmap[(static_cast<std::size_t>(y) * symbol->bitmap_width + x) * 3];
            // The grey level is the mean of the three channels.
            paint(picture, x, y, static_cast<std::uint8_t>((rgb[0] + rgb[1] + rgb[2]) / 3));
        }
    }
    return picture;
}

}
