#include "runtime/net/tmb_core_image_fetcher.h"

#include "platform/foundation/file_manager.h"
#include "platform/foundation/ns_data.h"
#include "platform/foundation/ns_error.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"
#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/queue.h"
#include "runtime/net/download_file_name.h"
#include "runtime/net/image_format.h"

#include <curl/curl.h>

#include <filesystem>
#include <mutex>

OBJC_DEFINE_CLASS(TMBCoreImageFetcher)

namespace {

using foundation::Error;
using foundation::ErrorOr;
using foundation::Value;

constexpr char NSURLErrorDomain[] = "NSURLErrorDomain";
constexpr std::int64_t NSURLErrorUnknown = -1;
constexpr std::int64_t NSURLErrorBadServerResponse = -1011;
constexpr long kConnectTimeoutSeconds = 30;
constexpr long kTransferTimeoutSeconds = 120;
constexpr long kMaxRedirects = 10;

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* body)
{
    auto* bytes = static_cast<Value::Bytes*>(body);
    bytes->insert(bytes->end(), reinterpret_cast<std::uint8_t*>(data), reinterpret_cast<std::uint8_t*>(data) + size * count);
    return size * count;
}

ErrorOr<Value::Bytes> fetch(std::string const& url)
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        return Error { NSURLErrorDomain, NSURLErrorUnknown, "cannot start a transfer" };
    Value::Bytes body;
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, kTransferTimeoutSeconds);
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
    auto result = curl_easy_perform(curl.get());
    if (result != CURLE_OK)
        return Error { NSURLErrorDomain, NSURLErrorUnknown, curl_easy_strerror(result) };
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    if (status >= 400)
        return Error { NSURLErrorDomain, NSURLErrorBadServerResponse, "the server answered " + std::to_string(status) };
    return body;
}

// The last part of the URL's path, before any query or fragment.
std::string lastPathPart(std::string const& url)
{
    auto path = url.substr(0, url.find_first_of("?#"));
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

ErrorOr<std::string> save(Value::Bytes const& bytes, std::string const& url, std::string savePath)
{
    namespace fs = std::filesystem;
    std::error_code ignored;
    if (savePath.ends_with('/') || fs::is_directory(savePath, ignored)) {
        auto name = safeDownloadFileName(lastPathPart(url));
        savePath = (fs::path(savePath) / (name.empty() ? "image" : name)).string();
    }
    auto& files = foundation::NSFileManager::defaultManager();
    if (auto made = files.createDirectoryAtPath(fs::path(savePath).parent_path(), true); !made)
        return std::move(made).error();
    if (auto written = files.writeFileAtomically(savePath, bytes); !written)
        return std::move(written).error();
    return savePath;
}

}

void TMBCoreImageFetcher::defineMethods(objc::ClassBuilder<TMBCoreImageFetcher>& b)
{
    b.classMethod("shared", &TMBCoreImageFetcher::shared);
}

Ref<TMBCoreImageFetcher> TMBCoreImageFetcher::shared()
{
    static Ref<TMBCoreImageFetcher> const loader = objc::make<TMBCoreImageFetcher>();
    return loader;
}

void TMBCoreImageFetcher::loadImage(std::string url, std::optional<std::string> savePath, Ref<NSObject> delegate,
    Ref<foundation::NSDictionary> userInfo)
{
    Weak<NSObject> weakDelegate(delegate);
    dispatch::globalQueue().async([url = std::move(url), savePath = std::move(savePath), weakDelegate, userInfo] {
        auto bytes = fetch(url);
        ErrorOr<std::string> path = std::string();
        if (bytes && savePath)
            path = save(*bytes, url, *savePath);
        dispatch::MainLoop::main().post([bytes = std::move(bytes), path = std::move(path), weakDelegate, userInfo] {
            auto delegate = weakDelegate.lock();
            if (!delegate)
                return;
            if (!bytes || !path) {
                auto error = foundation::NSError::create(!bytes ? bytes.error() : path.error());
                if (delegate->respondsToSelector("imageloadError:userInfo:"))
                    objc::send(delegate, "imageloadError:userInfo:", error, userInfo);
                return;
            }
            if (delegate->respondsToSelector("imageLoaded:imagePath:type:userInfo:")) {
                Ref<NSObject> image = foundation::NSData::create(*bytes);
                long type = qn_imageFormat(*bytes);
                objc::send(delegate, "imageLoaded:imagePath:type:userInfo:", image, *path, type, userInfo);
            }
        });
    });
}

objc::Protocol* H5CoreImageLoaderDelegateProtocol()
{
    static objc::Protocol* const protocol = [] {
        auto* made = objc::Protocol::create("H5CoreImageLoaderDelegate", {
            { objc::Sel("imageLoaded:imagePath:type:userInfo:"), "v@:@@q@", false, true },
            { objc::Sel("imageloadError:userInfo:"), "v@:@@", false, true },
        });
        objc::registerProtocol(made);
        return made;
    }();
    return protocol;
}
