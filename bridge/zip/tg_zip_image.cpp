/*
 * Implements compressImage:. It checks the format on the main thread, then parses the options and
 * compresses on a concurrent runner, answering with a file URL, the output's pixel size and its
 * byte count.
 */
#include "bridge/zip/tg_zip.h"

#include "bridge/zip/tg_zip_error.h"
#include "bridge/zip/tgz_compress_img_options.h"
#include "bridge/zip/tgz_image_compressor.h"
#include "bridge/zip/tgz_settings.h"
#include "runtime/plugin/background_work.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/plugin/call_arguments.h"

using foundation::Value;

void TGZip::compressImage(Ref<TGMethod> m)
{
    runtime::CallArguments const args(*m);
    if (!args.passed())
        return;
    // A copy for the worker.
    Value const options = args[0];
    auto const callbackId = args.callbackId(1);
    // Only an unusable "format" is refused up front; other bad options surface from the
    // compressor.
    if (!TGZCompressImgOptions::isAcceptedFormat(args.options(0)))
        return toErrorCallback(callbackId, TGZipErrorBadArgument);

    JTPathContext context = pathContext();
    auto const maxPixels = TGZSettings::fromApp(appContext()).maxImagePixels;
    runtime::runInBackground(this, runtime::BackgroundRunner::Concurrent,
        [options, context = std::move(context), baseURL = pageBaseURL(), maxPixels] {
            auto record = TGZCompressImgOptions::parse(options, context, baseURL);
            return TGZCompressImage(*record, context, maxPixels);
        },
        [callbackId](TGZip& self, foundation::ErrorOr<TGZCompressedImage> compressed) {
            // Only the code goes back; the compressor's message is dropped.
            if (!compressed)
                return self.toErrorCallback(callbackId, compressed.error().code);
            self.toSucessCallback(callbackId, Value::Dictionary {
                { "path", Value("file://" + compressed->path) },
                { "w", Value(compressed->width) },
                { "h", Value(compressed->height) },
                { "size", Value(compressed->size) },
            });
        });
}
