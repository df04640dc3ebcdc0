#include "media/capture/barcode/barcode_decoder.h"

#include "media/capture/barcode/luminance_picture.h"
#include "platform/foundation/late_bound_library.h"

// zbar's C++ face names classes the barcode library's headers define as macros: this file
// includes no header of that library (and is compiled outside the unity batches).
#include <zbar.h>

#include <memory>

namespace {

// Bound at the first fallback scan, so a run whose codes the barcode library reads never maps
// zbar and the libraries it needs. Its C++ face declares the functions in its namespace.
#define VX_ZBAR_FUNCTIONS(X) \
    X(zbar_image_create) \
    X(zbar_image_destroy) \
    X(zbar_image_first_symbol) \
    X(zbar_image_scanner_create) \
    X(zbar_image_scanner_destroy) \
    X(zbar_image_scanner_set_config) \
    X(zbar_image_set_data) \
    X(zbar_image_set_format) \
    X(zbar_image_set_size) \
    X(zbar_scan_image) \
    X(zbar_symbol_get_data) \
    X(zbar_symbol_get_data_length) \
    X(zbar_symbol_get_type) \
    X(zbar_symbol_next)

#define VX_ZBAR_POINTER(name) decltype(&zbar::name) name;

struct ZbarFunctions {
    VX_ZBAR_FUNCTIONS(VX_ZBAR_POINTER)
};

ZbarFunctions const& zbarFunctions()
{
    static ZbarFunctions const bound = [] {
        foundation::LateBoundLibrary const library("zbar", { "libzbar.so.0" });
        ZbarFunctions table {};
        VX_ZBAR_FUNCTIONS(VX_LATE_BOUND_BIND)
        return table;
    }();
    return bound;
}

}

namespace media::barcode {

std::string scQRReaderForPixels(PixelsView pixels) { return scQRReaderForLuminance(luminanceOf(pixels)); }

std::string scQRReaderForLuminance(LuminancePicture const& luminance)
{
    if (luminance.empty())
        return {};
    auto const& bound = zbarFunctions();
    std::unique_ptr<zbar::zbar_image_scanner_t, void (*)(zbar::zbar_image_scanner_t*)> scanner(
        bound.zbar_image_scanner_create(), bound.zbar_image_scanner_destroy);
    bound.zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    bound.zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    std::unique_ptr<zbar::zbar_image_t, void (*)(zbar::zbar_image_t*)> image(bound.zbar_image_create(),
                                                                             bound.zbar_image_destroy);
    bound.zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    bound.zbar_image_set_size(image.get(), static_cast<unsigned>(luminance.width), static_cast<unsigned>(luminance.height));
    bound.zbar_image_set_data(image.get(), luminance.pixels.data(), luminance.pixels.size(), nullptr);
    if (bound.zbar_scan_image(scanner.get(), image.get()) <= 0)
        return {};
    for (auto const* symbol = bound.zbar_image_first_symbol(image.get()); symbol;
         symbol = bound.zbar_symbol_next(symbol)) {
        if (bound.zbar_symbol_get_type(symbol) == zbar::ZBAR_QRCODE)
            return std::string(bound.zbar_symbol_get_data(symbol), bound.zbar_symbol_get_data_length(symbol));
    }
    return {};
}

}
