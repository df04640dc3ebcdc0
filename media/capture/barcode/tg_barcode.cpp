#include "media/capture/barcode/tg_barcode.h"

#include "media/capture/barcode/barcode_decoding_operations.h"
#include "media/capture/barcode/image_file_scan.h"
#include "platform/objc/class_builder.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/localization/qn_localizable.h"
#include "runtime/paths/jt_path_util.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/pluginhost/tmb_script_actions.h"

OBJC_DEFINE_CLASS(TGBarcode)

namespace {

constexpr std::int64_t kPathNotTextCode = -1;
constexpr char kNotFoundKey[] = "The specified barcode was not found";
constexpr char kUTF8[] = "UTF-8";

foundation::Value::Dictionary answer(std::string text, int format, std::optional<std::string> const& file,
                                     std::string charset)
{
    return foundation::Value::Dictionary {
        { std::string(g_tmb_string_message), std::move(text) },
        { std::string(g_tmb_string_type), format },
        { std::string(g_tmb_string_file), file ? foundation::Value(*file) : foundation::Value(nullptr) },
        { "charSet", std::move(charset) },
    };
}

}

void TGBarcode::defineMethods(objc::ClassBuilder<TGBarcode>& b)
{
    TMBScriptActions::action(b, "scan:", &TGBarcode::scan);
    b.classMethod("createRotatedImage:degrees:", &media::barcode::DecodingOperations::createRotatedImage);
}

std::string TGBarcode::errorMsgWithCode(std::int64_t code)
{
    if (code == media::barcode::kBarcodeNotFoundCode)
        return QNLocalizable::devLocalizedStringForKey(kNotFoundKey);
    return TGPlugin::errorMsgWithCode(code);
}

foundation::Value::Dictionary TGBarcode::decodeResutWithText(std::string const& text, int format,
                                                             std::optional<std::string> const& file)
{
    auto const marker = text.find(kCharsetMarker);
    if (marker != std::string::npos && text.find(kCharsetMarker, marker + 1) == std::string::npos)
        return answer(text.substr(0, marker), format, file, text.substr(marker + kCharsetMarker.size()));
    return answer(text, format, file, kUTF8);
}

foundation::Value::Dictionary TGBarcode::answerForResult(BarcodeDecodeResult const& result,
                                                         std::optional<std::string> const& file)
{
    return answer(result.text(), result.scanBarcodeFormat(), file, result.charset());
}

void TGBarcode::scan(Ref<TGMethod> m)
{
    runtime::CallArguments const args(*m);
    auto const callbackId = args.callbackId(0);
    auto const path = args.string(1);
    if (!path) {
        toErrorCallback(callbackId, kPathNotTextCode);
        return;
    }
    auto const file = JTPathUtil::absolutePath(*path, pathContext());
    if (!file) {
        toErrorCallback(callbackId, media::barcode::kImageNotLoadedCode);
        return;
    }
    auto const scanned = media::barcode::scanImageFile(*file, args[2], args.boolean(3, false));
    if (!scanned.result) {
        toErrorCallback(callbackId, scanned.errorCode);
        return;
    }
    toSucessCallback(callbackId, answerForResult(*scanned.result, *path));
}
