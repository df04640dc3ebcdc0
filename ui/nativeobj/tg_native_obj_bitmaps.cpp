// The page's bitmaps: made, loaded, saved, read back, recycled and cleared.

#include "ui/nativeobj/tg_native_obj.h"

#include "platform/foundation/ascii_text.h"
#include "platform/uikit/ui_screen.h"
#include "runtime/localization/qn_localizable.h"
#include "runtime/paths/jt_path_util.h"
#include "runtime/plugin/background_work.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/ui/ui_image_capture.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "runtime/web/tmb_web_engine.h"
#include "ui/nativeobj/tg_bitmap_obj.h"

#include <algorithm>
#include <filesystem>

using foundation::Value;

namespace {

// Save quality in percent, divided by 100 before use; a script's value is clamped to the range
// below.
constexpr std::int64_t kDefaultQuality = 50;
constexpr std::int64_t kLowestQuality = 20;
constexpr std::int64_t kHighestQuality = 100;
// The area mode handed to checkImageIsPureWhite in captureWebview.
constexpr int kWholeImage = 3;

// Read on the main thread and carried into the background read; fractional scales are truncated.
int screenScaleNow() { return static_cast<int>(uikit::UIScreen::mainScreen()->scale()); }

// Compares the extension without regard to case: "a.PNG" counts, "a.jpg" or a name without
// extension does not.
bool isPNGName(std::string const& path)
{
    auto const extension = std::filesystem::path(path).extension().string();
    return foundation::equalsIgnoringAsciiCase(extension, ".png");
}

}

// Bitmap error codes map to localized developer messages; every other code falls through to the
// base plugin.
std::string TGNativeObj::errorMsgWithCode(std::int64_t code)
{
    switch (code) {
    case TGBitmapNotDataURL:
        return QNLocalizable::devLocalizedStringForKey("Not 'DataUrl' data");
    case TGBitmapUnsupportedData:
        return QNLocalizable::devLocalizedStringForKey("Unsupported image data");
    case TGBitmapNoImageData:
        return QNLocalizable::devLocalizedStringForKey("No image data");
    case TGBitmapConversionFailed:
        return QNLocalizable::devLocalizedStringForKey("Image data conversion failed");
    case TGBitmapNotFound:
        return QNLocalizable::devLocalizedStringForKey("The specified bitmap object was not found");
    default:
        return TGPlugin::errorMsgWithCode(code);
    }
}

// Linear scan in list order, ASCII case-insensitive; when two bitmaps share an id, the earlier one
// is always the one found.
Ref<TGBitmapObj> TGNativeObj::bitmapWithId(std::optional<std::string> const& id) const
{
    if (!id)
        return nullptr;
    for (auto const& bitmap : m_bitmapObjs) {
        if (foundation::equalsIgnoringAsciiCase(bitmap->uuid(), *id))
            return bitmap;
    }
    return nullptr;
}

// Arguments are the id (required), the create id matched by getBitmapById, and an optional file. A
// file that filePath cannot map leaves the bitmap without a path. No duplicate check is made.
void TGNativeObj::Bitmap(Method m)
{
    runtime::CallArguments const args(*m);
    auto const id = args.string(0);
    if (!id)
        return;
    auto const file = args.string(2);
    std::optional<std::filesystem::path> path;
    if (file) {
        if (auto mapped = filePath(*file))
            path = *mapped;
    }
    auto bitmap = objc::make<TGBitmapObj>()->initWithPath(path);
    bitmap->setUuid(*id);
    bitmap->setCreateId(args.string(1));
    m_bitmapObjs.push_back(std::move(bitmap));
}

// Arguments are id, non-empty file and callback; a missing one gives a bad-parameter error. An
// unknown bitmap returns without any callback. The file is read on the serial background runner,
// and the result is applied on the main thread only if the bitmap still exists; the callback fires
// either way.
void TGNativeObj::load(Method m)
{
    runtime::CallArguments const args(*m);
    auto const callbackId = args.callbackId(2);
    auto const id = args.string(0);
    auto const file = args.nonEmptyString(1);
    if (!id || !file)
        return toErrorCallback(callbackId, TGBitmapBadParameters);
    auto bitmap = bitmapWithId(id);
    if (!bitmap)
        return;
    auto path = filePath(*file);
    if (!path)
        return toErrorCallback(callbackId, TGBitmapBadParameters);
    runtime::runInBackground(this, runtime::BackgroundRunner::Serial,
        [path = std::filesystem::path(*path), scale = screenScaleNow()] { return TGBitmapObj::readFile(path, scale); },
        [callbackId, target = Weak<TGBitmapObj>(bitmap)](TGNativeObj& self, TGBitmapObj::Loaded loaded) {
            // The code is copied before the loaded result is moved into the bitmap.
            int const code = loaded.code;
            if (auto bitmap = target.lock())
                bitmap->applyLoaded(std::move(loaded));
            if (code == TGBitmapOK)
                self.toSucessCallback(callbackId, std::int64_t(0));
            else
                self.toErrorCallback(callbackId, code);
        });
}

// Decoded synchronously on the calling thread, with the same argument layout and errors as load.
void TGNativeObj::loadBase64Data(Method m)
{
    runtime::CallArguments const args(*m);
    auto const callbackId = args.callbackId(2);
    auto const id = args.string(0);
    auto const text = args.nonEmptyString(1);
    if (!id || !text)
        return toErrorCallback(callbackId, TGBitmapBadParameters);
    auto bitmap = bitmapWithId(id);
    if (!bitmap)
        return;
    int const code = bitmap->loadBase64Data(*text);
    if (code == TGBitmapOK)
        toSucessCallback(callbackId, std::int64_t(0));
    else
        toErrorCallback(callbackId, code);
}

// Arguments are id, file, options and callback (3). Without an options dictionary the format is
// always JPEG, even for a ".png" name. With options, "format":"png" forces PNG and the quality is
// clamped: 10 becomes 0.2, a missing value 0.5, and 150 becomes 1.0.
void TGNativeObj::save(Method m)
{
    runtime::CallArguments const args(*m);
    auto const callbackId = args.callbackId(3);
    auto const id = args.string(0);
    auto const file = args.nonEmptyString(1);
    if (!id || !file)
        return toErrorCallback(callbackId, TGBitmapBadParameters);
    auto bitmap = bitmapWithId(id);
    if (!bitmap)
        return toErrorCallback(callbackId, TGBitmapNotFound);

    auto const options = args.options(2);
    bool overwrite = false;
    int format = isPNGName(*file) ? TGBitmapFormatPNG : TGBitmapFormatJPEG;
    double quality = kDefaultQuality / 100.0;
    std::optional<CGRect> clip;
    auto image = bitmap->imgObj();
    if (options.isDictionary()) {
        overwrite = options.boolean("overwrite", false);
        auto const named = options.text("format");
        if (named && foundation::equalsIgnoringAsciiCase(*named, "png"))
            format = TGBitmapFormatPNG;
        quality = std::clamp(options.integer("quality", kDefaultQuality), kLowestQuality, kHighestQuality) / 100.0;
        // The clip is only read when the bitmap has an image, and it is measured against that
        // image's size.
        if (image)
            clip = options.rect("clip", image->size());
    } else {
        format = TGBitmapFormatJPEG;
    }
    auto path = filePath(*file);
    // The path is checked for writing after mapping, so a script path that resolves into a
    // read-only location fails here with bad parameters.
    if (!path || !JTPathUtil::allowsWritePath(*path, pathContext()))
        return toErrorCallback(callbackId, TGBitmapBadParameters);

    // The request is built on the main thread, written by the serial background runner, and
    // applied back to the bitmap on the main thread only if the bitmap still exists.
    auto request = bitmap->saveRequest(*path, overwrite, format, quality, clip);
    runtime::runInBackground(this, runtime::BackgroundRunner::Serial,
        [request] { return TGBitmapObj::saveToFile(request); },
        [callbackId, request, target = Weak<TGBitmapObj>(bitmap)](TGNativeObj& self, TGBitmapObj::Saved saved) {
            if (auto bitmap = target.lock())
                bitmap->applySaved(request, saved);
            if (saved.code != TGBitmapOK)
                return self.toErrorCallback(callbackId, saved.code);
            self.toSucessCallback(callbackId, saved.metadata);
        });
}

void TGNativeObj::bitmapRecycle(Method m)
{
    if (auto bitmap = bitmapWithId(runtime::CallArguments(*m).string(0)))
        bitmap->recycle();
}

// Only the found bitmap leaves the list; a later bitmap with the same id stays and becomes the one
// found.
void TGNativeObj::clear(Method m)
{
    auto bitmap = bitmapWithId(runtime::CallArguments(*m).string(0));
    if (!bitmap)
        return;
    auto first = std::find(m_bitmapObjs.begin(), m_bitmapObjs.end(), bitmap);
    if (first != m_bitmapObjs.end())
        m_bitmapObjs.erase(first);
}

// Null for an unknown bitmap or one with no data to encode.
TGNativeObj::Data TGNativeObj::toBase64Data(Method m)
{
    auto bitmap = bitmapWithId(runtime::CallArguments(*m).string(0));
    auto text = bitmap ? bitmap->toBase64Data() : std::nullopt;
    return text ? resultWithString(*text) : nullptr;
}

// Bitmaps with an empty id are left out of the list.
TGNativeObj::Data TGNativeObj::getItems(Method)
{
    Value::Array items;
    for (auto const& bitmap : m_bitmapObjs) {
        if (!bitmap->uuid().empty())
            items.push_back(bitmap->toJSON());
    }
    return resultWithArray(std::move(items));
}

// Matches the create id given to Bitmap, not the bitmap id, without regard to case; the first
// match wins.
TGNativeObj::Data TGNativeObj::getBitmapById(Method m)
{
    auto const name = runtime::CallArguments(*m).string(0);
    if (!name)
        return nullptr;
    for (auto const& bitmap : m_bitmapObjs) {
        if (bitmap->createId() && foundation::equalsIgnoringAsciiCase(*bitmap->createId(), *name))
            return resultWithJSON(bitmap->toJSON());
    }
    return nullptr;
}

// Arguments are bitmap id, frame id, callback (2) and options (3).
void TGNativeObj::captureWebview(Method m)
{
    runtime::CallArguments const args(*m);
    auto const callbackId = args.callbackId(2);
    auto bitmap = bitmapWithId(args.string(0));
    if (!bitmap)
        return toErrorCallback(callbackId, TGBitmapNotFound);
    auto stack = appWindow();
    auto const webviewId = args.string(1);
    auto frame = stack && webviewId ? stack->getFrameByID(*webviewId) : nullptr;
    if (!frame)
        return toErrorCallback(callbackId, TGBitmapNoWebview);

    // The content is the page's web view inside the frame (below a title bar, when there is one).
    auto engine = frame->webEngine();
    CGRect const content = engine && engine->webview() ? engine->webview()->frame() : frame->bounds();
    auto const options = args.options(3);
    CGRect const own = frame->frame();
    // The area keeps the frame's x and moves down past the content's top. Example: frame
    // (0,0,375,667) with content at y 44 gives (0,44,375,623). A clip {10,20,100,50} gives
    // (10,64,100,50).
    CGRect area { { own.origin.x, content.origin.y + own.origin.y }, { own.size.width, own.size.height - content.origin.y } };
    if (auto clip = options.rect("clip", content.size))
        area = { { clip->origin.x, content.origin.y + clip->origin.y }, clip->size };
    auto capture = runtime::screenshot(frame.get(), area);
    if (!capture)
        return toErrorCallback(callbackId, TGBitmapConversionFailed);
    // Without "check", the capture replaces the bitmap's image at once.
    if (!options.boolean("check", false)) {
        bitmap->setImgObj(std::move(capture));
        return toSucessCallback(callbackId, std::int64_t(0));
    }
    // The runtime's white check is main-thread only; a capture that is all white is refused
    // and the bitmap keeps what it had.
    if (runtime::checkImageIsPureWhite(capture.get(), kWholeImage))
        return toErrorCallback(callbackId, TGBitmapNotFound);
    bitmap->setImgObj(std::move(capture));
    toSucessCallback(callbackId, std::int64_t(0));
}
