#pragma once

// The barcode plugin (the script's barcode namespace); for now the decoding of an image file.
//
// scan: [callback id, image path, filters, auto-detect charset] answers once: {message: the
// text, type: its format code, file: the path as given, charSet: the charset name ("UTF-8"
// when none was detected)}, or error -1 the path is no text, -4 no image loads from it (or it
// holds too many pixels), -3 the filters name no format, 3 no barcode found.
//
// Threading: main thread; the decode runs on it.

#include "media/capture/barcode/barcode_decode_result.h"
#include "platform/foundation/value.h"
#include "runtime/plugin/tg_plugin.h"
#include "runtime/pluginhost/tg_method.h"

#include <optional>
#include <string>
#include <string_view>

class TGBarcode : public TGPlugin {
    OBJC_CLASS(TGBarcode, TGPlugin)
public:
    static void defineMethods(objc::ClassBuilder<TGBarcode>&);

    // The text that once carried a charset name inside decoded text, followed by the name.
    static constexpr std::string_view kCharsetMarker = "QXMRB:Q:X:M:R:BB:R:M:X:Q:BRMXQ";

    TGBarcode() = default;

    void scan(Ref<TGMethod>);
    std::string errorMsgWithCode(std::int64_t code) override;

    // "decodeResutWithText:format:file:": text that may carry the charset marker and a name
    // after it (exactly one marker splits; none reports "UTF-8").
    static foundation::Value::Dictionary decodeResutWithText(std::string const& text, int format,
                                                             std::optional<std::string> const& file);
    // The answer of a decode result, whose text is answered whole.
    static foundation::Value::Dictionary answerForResult(BarcodeDecodeResult const& result,
                                                         std::optional<std::string> const& file);
};
