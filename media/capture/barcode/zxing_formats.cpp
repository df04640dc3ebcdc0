#include "media/capture/barcode/zxing_formats.h"

#include "media/capture/barcode/barcode_formats.h"

#include <array>

namespace media::barcode {

namespace {

using ZXing::BarcodeFormat;

// By script code. The library has no format of its own for the UPC/EAN extension (it reads it
// with the code it extends), so code 6 answers UPC-E alone.
constexpr std::array<BarcodeFormat, 16> kFormats {
    BarcodeFormat::QRCode, BarcodeFormat::EAN13, BarcodeFormat::EAN8, BarcodeFormat::Aztec,
    BarcodeFormat::DataMatrix, BarcodeFormat::UPCA, BarcodeFormat::UPCE, BarcodeFormat::Codabar,
    BarcodeFormat::Code39, BarcodeFormat::Code93, BarcodeFormat::Code128, BarcodeFormat::ITF,
    BarcodeFormat::MaxiCode, BarcodeFormat::PDF417, BarcodeFormat::DataBar, BarcodeFormat::DataBarExpanded,
};

}

BarcodeFormat formatForScriptCode(int code)
{
    return code >= 0 && code < static_cast<int>(kFormats.size()) ? kFormats[static_cast<std::size_t>(code)]
                                                                  : BarcodeFormat::None;
}

int scriptCodeForFormat(BarcodeFormat format)
{
    for (std::size_t i = 0; i < kFormats.size(); ++i) {
        if (kFormats[i] == format)
            return static_cast<int>(i);
    }
    return kUnknownFormat;
}

}
