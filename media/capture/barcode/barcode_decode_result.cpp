#include "media/capture/barcode/barcode_decode_result.h"

OBJC_DEFINE_CLASS(BarcodeDecodeResult)

Ref<BarcodeDecodeResult> BarcodeDecodeResult::resultWithText(std::string text, int format, std::string charset)
{
    auto result = objc::make<BarcodeDecodeResult>();
    result->m_text = std::move(text);
    result->m_format = format;
    result->m_charset = charset.empty() ? "UTF-8" : std::move(charset);
    return result;
}
