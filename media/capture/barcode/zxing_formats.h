#pragma once

// Script format codes (barcode_formats.h) to the barcode library's formats and back.

#include <ZXing/BarcodeFormat.h>

namespace media::barcode {

// BarcodeFormat::None for a code outside 0-15.
ZXing::BarcodeFormat formatForScriptCode(int code);
int scriptCodeForFormat(ZXing::BarcodeFormat);

}
