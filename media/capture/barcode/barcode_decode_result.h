#pragma once

// What a decode found: the symbol's text, its script format code and the charset name the
// detection recorded for it. The name travels beside the text, never inside it, so a symbol
// whose own text looks like a charset marker cannot change the name it is answered with.
// Immutable: safe to share between threads.

#include "platform/objc/object.h"

#include <string>

class BarcodeDecodeResult : public NSObject {
    OBJC_CLASS(BarcodeDecodeResult, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<BarcodeDecodeResult>&);
    // An empty charset reads as "UTF-8".
    static Ref<BarcodeDecodeResult> resultWithText(std::string text, int format, std::string charset = {});

    BarcodeDecodeResult() = default;

    std::string const& text() const { return m_text; }
    // "scanBarcodeFormat" (and its twin "wxscanBarcodeFormat"): the script code of
    // barcode_formats.h.
    int scanBarcodeFormat() const { return m_format; }
    std::string const& charset() const { return m_charset; }

private:
    std::string m_text;
    int m_format { 0 };
    std::string m_charset;
};
