#include "media/capture/barcode/barcode_decoder.h"

#include "media/capture/barcode/luminance_picture.h"

// zbar's C++ face names classes the barcode library's headers define as macros: this file
// includes no header of that library (and is compiled outside the unity batches).
#include <zbar.h>

#include <memory>

namespace media::barcode {

std::string scQRReaderForPixels(PixelsView pixels) { return scQRReaderForLuminance(luminanceOf(pixels)); }

std::string scQRReaderForLuminance(LuminancePicture const& luminance)
{
    if (luminance.empty())
        return {};
    std::unique_ptr<zbar::zbar_image_scanner_t, void (*)(zbar::zbar_image_scanner_t*)> scanner(
        zbar::zbar_image_scanner_create(), zbar::zbar_image_scanner_destroy);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    std::unique_ptr<zbar::zbar_image_t, void (*)(zbar::zbar_image_t*)> image(zbar::zbar_image_create(),
                                                                             zbar::zbar_image_destroy);
    zbar::zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(image.get(), static_cast<unsigned>(luminance.width), static_cast<unsigned>(luminance.height));
    zbar::zbar_image_set_data(image.get(), luminance.pixels.data(), luminance.pixels.size(), nullptr);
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
