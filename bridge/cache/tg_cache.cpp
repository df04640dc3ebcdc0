#include "bridge/cache/tg_cache.h"

#include "platform/dispatch/queue.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/url_cache.h"
#include "platform/network/ns_http_cookie_storage.h"
#include "platform/objc/class_builder.h"
#include "runtime/paths/jt_fs_util.h"
#include "runtime/plugin/tmb_plugin_result.h"

OBJC_DEFINE_CLASS(TGCache)

namespace {

constexpr char kClearedAnswer[] = "sucess";

}

void TGCache::defineMethods(objc::ClassBuilder<TGCache>& b)
{
    b.method("clear:", &TGCache::clear);
    b.method("calculate:", &TGCache::calculate);
    b.method("getCacheFile", &TGCache::getCacheFile);
}

std::string TGCache::getCacheFile()
{
    if (!m_cacheFile)
        m_cacheFile = (foundation::Sandbox::current()->library() / "Caches").string();
    return *m_cacheFile;
}

std::int32_t TGCache::answerForSize(std::uint64_t bytes)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes));
}

void TGCache::clear(Ref<TGMethod> m)
{
    if (!m->hasArguments())
        return;
    network::NSHTTPCookieStorage::sharedHTTPCookieStorage()->removeAllCookies();
    foundation::NSURLCache::sharedURLCache().removeAllCachedResponses();
    auto& files = foundation::NSFileManager::defaultManager();
    (void)files.removeItemAtPath(getCacheFile());
    (void)files.createDirectoryAtPath(getCacheFile(), true);
    toSucessCallback(m->callbackId(), std::string(kClearedAnswer));
}

void TGCache::calculate(Ref<TGMethod> m)
{
    if (!m->hasArguments())
        return;
    std::filesystem::path const caches = foundation::Sandbox::current()->caches();
    dispatch::globalQueue().async([self = Ref<TGCache>(this), callbackId = m->callbackId(), caches] {
        auto const size = JTFSUtil::folderSizeAtPath(caches);
        dispatch::mainQueue().async([self, callbackId, size] {
            self->toCallback(callbackId, TMBPluginResult::resultWithStatus(TMBPluginResultStatusOK, answerForSize(size)));
        });
    });
}
