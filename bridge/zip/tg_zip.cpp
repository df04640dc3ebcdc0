/*
 * Registers the zip plugin's four script actions and implements packing and unpacking archives.
 * Each action reads its arguments through runtime::CallArguments, resolves script paths with the
 * plugin's path context before any work starts, and hands only copied values to
 * runtime::runInBackground. That call's second lambda receives the plugin and the worker's result
 * and answers the callback id. compress: leaves every check to the worker and reduces it to one
 * error code, while decompress: refuses an unwritable target before scheduling.
 */
#include "bridge/zip/tg_zip.h"

#include "bridge/zip/ss_zip_archive.h"
#include "bridge/zip/tg_zip_error.h"
#include "bridge/zip/tgz_settings.h"
#include "platform/objc/class_builder.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/plugin/background_work.h"
#include "runtime/paths/jt_path_util.h"
#include "runtime/pluginhost/tmb_script_actions.h"
#include "runtime/localization/qn_localizable.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/window/tmb_core_app_frame.h"

#include <filesystem>

OBJC_DEFINE_CLASS(TGZip)

namespace fs = std::filesystem;

void TGZip::defineMethods(objc::ClassBuilder<TGZip>& b)
{
    TMBScriptActions::action(b, "compress:", &TGZip::compress);
    TMBScriptActions::action(b, "decompress:", &TGZip::decompress);
    TMBScriptActions::action(b, "compressImage:", &TGZip::compressImage);
    TMBScriptActions::action(b, "compressVideo:", &TGZip::compressVideo);
}

std::string TGZip::errorMsgWithCode(std::int64_t code)
{
    // Only the clip failure has text of its own, looked up by its English key through the
    // developer localization; every other code falls back to TGPlugin's messages.
    if (code == TGZipErrorClipOutside)
        return QNLocalizable::devLocalizedStringForKey(kClipErrorText);
    return TGPlugin::errorMsgWithCode(code);
}

std::string TGZip::pageBaseURL() const
{
    auto frame = JSFrameContext();
    return frame ? frame->baseURL() : std::string();
}

void TGZip::compress(Ref<TGMethod> m)
{
    runtime::CallArguments const args(*m);
    // Returns before the callback id is read, so such a call has nothing to answer.
    if (!args.passed())
        return;
    auto const callbackId = args.callbackId(2);
    JTPathContext const context = pathContext();
    // An unresolvable source stays nullopt and is reported by the worker, not refused here.
    auto const source = JTPathUtil::absolutePath(args.text(0).value_or(""), context);
    auto const zipText = args.text(1).value_or("");
    // An empty archive path is never resolved; the worker reports it as a bad argument, but only
    // after finding the source.
    auto const zipPath = zipText.empty() ? std::nullopt : JTPathUtil::absolutePath(zipText, context);
    // Permission is decided here with the context, and only the boolean is captured.
    bool const writable = zipPath && JTPathUtil::allowsWritePath(*zipPath, context);
    // Packing a folder takes long: on the serial runner, where calls keep their order, so a
    // second call for the same archive finds the first one's file. The answer comes back here.
    runtime::runInBackground(this, runtime::BackgroundRunner::Serial,
        [source, zipPath, writable]() -> std::int64_t {
            std::error_code ec;
            if (!source || !fs::exists(*source, ec))
                return TGZipErrorSourceMissing;
            if (!zipPath)
                return TGZipErrorBadArgument;
            if (!writable)
                return TGZipErrorNotWritable;
            // symlink_status makes a dangling link at the output count as existing; an existing
            // archive is never replaced.
            if (fs::exists(fs::symlink_status(*zipPath, ec)))
                return TGZipErrorOutputExists;
            if (!JTPathUtil::ensureDirExist(zipPath->parent_path()))
                return TGZipErrorCannotMake;
            // A folder goes to the directory overload, a single file as a one-element list.
            auto const packed = fs::is_directory(*source, ec) ? SSZipArchive::createZipFileAtPath(*zipPath, *source)
                                                              : SSZipArchive::createZipFileAtPath(*zipPath, std::vector { *source });
            return packed ? 0 : TGZipErrorCannotMake;
        },
        [callbackId](TGZip& self, std::int64_t failure) {
            // Non-zero is an error code, sent with no message of its own; 0 answers a bare OK
            // status.
            if (failure)
                return self.toErrorCallback(callbackId, failure);
            self.toCallback(callbackId, TMBPluginResult::resultWithStatus(TMBPluginResultStatusOK));
        });
}

void TGZip::decompress(Ref<TGMethod> m)
{
    runtime::CallArguments const args(*m);
    if (!args.passed())
        return;
    auto const callbackId = args.callbackId(2);
    JTPathContext const context = pathContext();
    auto const zipPath = JTPathUtil::absolutePath(args.text(0).value_or(""), context);
    auto const target = JTPathUtil::absolutePath(args.text(1).value_or(""), context);
    // Checked before scheduling, so this error answers at once, with its message passed
    // explicitly.
    if (!target || !JTPathUtil::allowsWritePath(*target, context))
        return toErrorCallback(callbackId, TGZipErrorNotWritable, errorMsgWithCode(TGZipErrorNotWritable));
    auto const limits = TGZSettings::fromApp(appContext()).unzip;
    runtime::runInBackground(this, runtime::BackgroundRunner::Serial,
        [zipPath, target = *target, limits] { return zipPath && SSZipArchive::unzipFileAtPath(*zipPath, target, true, std::nullopt, limits); },
        [callbackId](TGZip& self, bool unpacked) {
            // The worker yields only a bool, so every failure answers code 4, an unresolved
            // archive path included.
            if (unpacked)
                self.toSucessCallback(callbackId, std::int64_t(0));
            else
                self.toErrorCallback(callbackId, TGZipErrorCannotUnpack, self.errorMsgWithCode(TGZipErrorCannotUnpack));
        });
}
