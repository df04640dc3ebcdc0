/*
 * Registers the result's readers by name and builds results; "wxscanBarcodeFormat" is a second
 * name for the same format reader.
 */
#include "media/capture/barcode/barcode_decode_result.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(BarcodeDecodeResult)

void BarcodeDecodeResult::defineMethods(objc::ClassBuilder<BarcodeDecodeResult>& b)
{
    b.method("text", &BarcodeDecodeResult::text);
    b.method("charset", &BarcodeDecodeResult::charset);
    b.method("scanBarcodeFormat", &BarcodeDecodeResult::scanBarcodeFormat);
    b.method("wxscanBarcodeFormat", &BarcodeDecodeResult::scanBarcodeFormat);
}

Ref<BarcodeDecodeResult> BarcodeDecodeResult::resultWithText(std::string text, int format, std::string charset)
{
    auto result = objc::make<BarcodeDecodeResult>();
    result->m_text = std::move(text);
    result->m_format = format;
    // An empty charset becomes "UTF-8", so charset never answers with an empty name.
    result->m_charset = charset.empty() ? "UTF-8" : std::move(charset);
    return result;
}
