/*
 * Implements the barcode module's one export. It resolves an image path against the active app,
 * decodes the file with the given filters and charset flag, and answers the callback once with a
 * success or failure detail built by the component's static builders. The page instance is held
 * weakly, so the module never keeps it alive. messageOf turns the scan's error codes into the
 * texts pages receive.
 */
#include "media/capture/barcode_component/wx_barcode_module.h"

#include "media/capture/barcode/barcode_decoding_operations.h"
#include "media/capture/barcode/image_file_scan.h"
#include "platform/foundation/boxing.h"
#include "platform/objc/class_builder.h"
#include "runtime/app/tmb_app_manager.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/page/export_method.h"
#include "runtime/page/qn_kavo_instance.h"
#include "runtime/page/wx_convert.h"
#include "runtime/paths/jt_path_util.h"

OBJC_DEFINE_CLASS(WXBarcodeModule)

using foundation::Value;

namespace {

constexpr std::int64_t kNotPathCode = -98;

// The image-not-loaded and formats-not-supported codes get their own texts; every other code, the
// no-barcode code included, gets kNotFoundDescription.
std::string messageOf(int code)
{
    switch (code) {
    case media::barcode::kImageNotLoadedCode:
        return "NotFound";
    case media::barcode::kFormatsNotSupportedCode:
        return "Not Support";
    default:
        return WXBarcodeModule::kNotFoundDescription;
    }
}

}

void WXBarcodeModule::defineMethods(objc::ClassBuilder<WXBarcodeModule>& b)
{
    b.method("setWeexInstance:", &WXBarcodeModule::setWeexInstance);
    b.classMethod("createRotatedImage:degrees:", &media::barcode::DecodingOperations::createRotatedImage);
    b.method("scan:callback:filters:autoDecodeCharSet:", &WXBarcodeModule::scan);
    runtime::exportMethod(b.cls(), 0, "scan:callback:filters:autoDecodeCharSet:");
}

Ref<QNKavoInstance> WXBarcodeModule::kavoInstance() const { return m_instance.lock(); }

void WXBarcodeModule::setWeexInstance(Ref<QNKavoInstance> instance) { m_instance = instance; }

void WXBarcodeModule::scan(Ref<NSObject> boxedPath, WXModuleKeepAliveCallback callback, Ref<NSObject> filters, Ref<NSObject> autoDecodeCharSet)
{
    // Answers with keep-alive off, so the callback is used once; when there is no callback, the
    // result is dropped.
    auto answer = [&](Value::Dictionary detail) {
        if (callback)
            callback(foundation::box(Value(std::move(detail))), false);
    };
    Value const path = foundation::unbox(boxedPath.get());
    if (!path.isString()) {
        answer(errorWithid(kNotPathCode, "not path"));
        return;
    }
    auto core = TMBCore::Instance();
    auto manager = core ? core->appManager() : nullptr;
    auto app = manager ? manager->activeApp() : nullptr;
    // Having no active app and having a path that does not resolve are both answered as an image
    // that did not load.
    auto file = app ? JTPathUtil::absolutePath(path.asString(), app->pathContext()) : std::nullopt;
    if (!file) {
        answer(errorWithid(media::barcode::kImageNotLoadedCode, messageOf(media::barcode::kImageNotLoadedCode)));
        return;
    }
    auto const scanned = media::barcode::scanImageFile(*file, foundation::unbox(filters.get()), WXConvert::BOOL(foundation::unbox(autoDecodeCharSet.get())));
    if (!scanned.result) {
        answer(errorWithid(scanned.errorCode, messageOf(scanned.errorCode)));
        return;
    }
    // The success detail's file is the path exactly as the page gave it, not the resolved absolute
    // path.
    answer(detailWithText(scanned.result->text(), scanned.result->scanBarcodeFormat(), path.asString(), scanned.result->charset()));
}
