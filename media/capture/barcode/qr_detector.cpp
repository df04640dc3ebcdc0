#include "media/capture/barcode/barcode_decoder.h"

// zbar's C++ face names classes the barcode library's headers define as macros: this file
// includes no header of that library (and is compiled outside the unity batches).
#include <zbar.h>

#include <memory>
#include <vector>

namespace media::barcode {

namespace {

std::vector<std::uint8_t> luminanceOf(PixelsView pixels)
{
    std::vector<std::uint8_t> luminance(static_cast<std::size_t>(pixels.width) * pixels.height);
    int const red = pixels.order == PixelOrder::RGBA ? 0 : 2;
    int const blue = 2 - red;
    for (int y = 0; y < pixels.height; ++y) {
        auto const* row = pixels.data + static_cast<std::size_t>(y) * pixels.rowBytes;
        for (int x = 0; x < pixels.width; ++x) {
            auto const* p = row + x * 4;
            luminance[static_cast<std::size_t>(y) * pixels.width + x] = static_cast<std::uint8_t>((306 * p[red] + 601 * p[1] + 117 * p[blue] + 512) >> 10);
        }
    }
    return luminance;
}

}

std::string scQRReaderForPixels(PixelsView pixels)
{
    if (!pixels.data || pixels.width <= 0 || pixels.height <= 0)
        return {};
    std::unique_ptr<zbar::zbar_image_scanner_t, void (*)(zbar::zbar_image_scanner_t*)> scanner(
        zbar::zbar_image_scanner_create(), zbar::zbar_image_scanner_destroy);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    auto luminance = luminanceOf(pixels);
    std::unique_ptr<zbar::zbar_image_t, void (*)(zbar::zbar_image_t*)> image(zbar::zbar_image_create(),
                                                                             zbar::zbar_image_destroy);
    zbar::zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(image.get(), static_cast<unsigned>(pixels.width), static_cast<unsigned>(pixels.height));
    zbar::zbar_image_set_data(image.get(), luminance.data(), luminance.size(), nullptr);
    if (zbar::zbar_scan_image(scanner.get(), image.get()) <= 0)
        return {};
    for (auto const* symbol = zbar::zbar_image_first_symbol(image.get()); symbol;
         symbol = zbar::zbar_symbol_next(symbol)) {
        if (zbar::zbar_symbol_get_type(symbol) == zbar::ZBAR_QRCODE)
            return std::string(zbar::zbar_symbol_get_data(symbol), zbar::zbar_symbol_get_data_length(symbol));
    }
    return {};
}

}
