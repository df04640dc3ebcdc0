/*
 * Decodes one barcode from a CGImage, raw pixels or a luminance picture. Each entry converts its
 * input one step down, and decodeWithLuminance calls ZXing's ReadBarcode with hints built from the
 * script format codes. A failure, including an empty picture, returns null and, when an error
 * string is given, sets it to "no barcode found". For a QR code the text comes from decodeQRText
 * over the raw codewords when that succeeds, otherwise from ZXing's own text.
 */
#include "media/capture/barcode/barcode_decoder.h"

#include "media/capture/barcode/luminance_picture.h"
#include "media/capture/barcode/qr_segments.h"
#include "media/capture/barcode/zxing_formats.h"
#include "platform/uikit/cg_image.h"

// Defined before the ZXing header is included, so the header sees it.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <memory>
#include <vector>

namespace media::barcode {

namespace {

constexpr char kNotFound[] = "no barcode found";

ZXing::DecodeHints readerHints(BarcodeHints const* hints)
{
    ZXing::DecodeHints zx;
    // The reader's other settings stay its own defaults, as its command-line reader has them. A
    // limit of one symbol is not set: the reader reads one anyway, and the limit sends it down
    // its slower path for several.
    zx.setBinarizer(ZXing::Binarizer::LocalAverage);
    // With no hints, or codes that add nothing, the format set stays empty, and that empty set is
    // what the reader is given.
    ZXing::BarcodeFormats formats;
    if (hints) {
        for (int code : hints->formats)
            formats |= formatForScriptCode(code);
    }
    zx.setFormats(formats);
    return zx;
}

std::string textOf(ZXing::Result const& result, bool autoDecodeCharset, std::string& charset)
{
    if (result.format() == ZXing::BarcodeFormat::QRCode) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        auto const& codewords = result.rawBytes();
#pragma GCC diagnostic pop
        if (auto qr = decodeQRText(codewords, result.bytes(), autoDecodeCharset)) {
            // The QR decoder's charset is kept only when automatic charset detection was asked
            // for; otherwise it stays empty and the result reports "UTF-8".
            if (autoDecodeCharset)
                charset = qr->charset;
            return qr->text;
        }
    }
    return result.text();
}

}

PixelsView viewOf(uikit::CGImage const& image)
{
    auto const& bitmap = image.bitmap();
    // The view points at the image's bitmap, so the image must stay alive while the view is used;
    // rows use the bitmap's own stride.
    return { bitmap.pixels.data(), bitmap.width, bitmap.height, static_cast<int>(bitmap.stride()), PixelOrder::RGBA };
}

Ref<BarcodeDecodeResult> decodeWithPixels(PixelsView pixels, BarcodeHints const* hints, bool autoDecodeCharset,
                                          std::string* error)
{
    return decodeWithLuminance(luminanceOf(pixels), hints, autoDecodeCharset, error);
}

Ref<BarcodeDecodeResult> decodeWithLuminance(LuminancePicture const& luminance, BarcodeHints const* hints,
                                             bool autoDecodeCharset, std::string* error)
{
    if (luminance.empty()) {
        if (error)
            *error = kNotFound;
        return nullptr;
    }
    ZXing::ImageView const view(luminance.pixels.data(), luminance.width, luminance.height, ZXing::ImageFormat::Lum);
    auto const result = ZXing::ReadBarcode(view, readerHints(hints));
    if (!result.isValid()) {
        if (error)
            *error = kNotFound;
        return nullptr;
    }
    std::string charset;
    std::string text = textOf(result, autoDecodeCharset, charset);
    // The ZXing format is mapped back to its script code for the result.
    return BarcodeDecodeResult::resultWithText(std::move(text), scriptCodeForFormat(result.format()), std::move(charset));
}

Ref<BarcodeDecodeResult> decodeWithCGImage(uikit::CGImage const& image, BarcodeHints const* hints, bool autoDecodeCharset,
                                           std::string* error)
{
    return decodeWithPixels(viewOf(image), hints, autoDecodeCharset, error);
}

std::string scQRReaderForImage(uikit::CGImage const& image) { return scQRReaderForPixels(viewOf(image)); }

}
