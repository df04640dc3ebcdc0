/*
 * Implements the cache plugin: clear: and calculate: are bound as script actions and getCacheFile
 * as a plain method. clear: empties cookies, the URL cache and the cached folder in turn on the
 * calling thread and answers at once. calculate: hands the folder measurement to background work,
 * whose answer comes back through answerForSize.
 */
#include "bridge/cache/tg_cache.h"

#include "runtime/plugin/background_work.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/url_cache.h"
#include "platform/network/ns_http_cookie_storage.h"
#include "platform/objc/class_builder.h"
#include "runtime/paths/jt_fs_util.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/plugin/tmb_plugin_result.h"
#include "runtime/pluginhost/tmb_script_actions.h"

OBJC_DEFINE_CLASS(TGCache)

namespace {

// Sent as is as the success answer of clear:; the spelling is what pages receive.
constexpr char kClearedAnswer[] = "sucess";

}

void TGCache::defineMethods(objc::ClassBuilder<TGCache>& b)
{
    TMBScriptActions::action(b, "clear:", &TGCache::clear);
    TMBScriptActions::action(b, "calculate:", &TGCache::calculate);
    b.method("getCacheFile", &TGCache::getCacheFile);
}

std::string TGCache::getCacheFile()
{
    // Computed once; later calls return this path even if the current sandbox changes.
    if (!m_cacheFile)
        m_cacheFile = (foundation::Sandbox::current()->library() / "Caches").string();
    return *m_cacheFile;
}

std::int32_t TGCache::answerForSize(std::uint64_t bytes)
{
    // Keeps the low 32 bits and reinterprets them: 4 GiB + 5 bytes gives 5, and 2 GiB gives
    // -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes));
}

void TGCache::clear(Ref<TGMethod> m)
{
    runtime::CallArguments const args(*m);
    // Without valid arguments the action returns with no callback at all.
    if (!args.passed())
        return;
    network::NSHTTPCookieStorage::sharedHTTPCookieStorage()->removeAllCookies();
    foundation::NSURLCache::sharedURLCache().removeAllCachedResponses();
    auto& files = foundation::NSFileManager::defaultManager();
    (void)files.removeItemAtPath(getCacheFile());
    (void)files.createDirectoryAtPath(getCacheFile(), true);
    toSucessCallback(args.callbackId(), std::string(kClearedAnswer));
}

void TGCache::calculate(Ref<TGMethod> m)
{
    runtime::CallArguments const args(*m);
    if (!args.passed())
        return;
    // Measured here is the sandbox's caches() path, not getCacheFile(); the path is copied into
    // the work so the background side never touches the sandbox.
    std::filesystem::path const caches = foundation::Sandbox::current()->caches();
    runtime::runInBackground(this, runtime::BackgroundRunner::Concurrent, [caches] { return JTFSUtil::folderSizeAtPath(caches); },
        [callbackId = args.callbackId()](TGCache& self, std::uint64_t size) {
            self.toCallback(callbackId, TMBPluginResult::resultWithStatus(TMBPluginResultStatusOK, answerForSize(size)));
        });
}
