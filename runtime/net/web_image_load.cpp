#include "runtime/net/web_image_load.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/named_call.h"
#include "platform/objc/protocol.h"

namespace runtime::net {

namespace {

constexpr char kImageFetcher[] = "TMBCoreImageFetcher";

constexpr objc::NamedClassCall<Ref<NSObject>()> kShared { kImageFetcher, "shared" };
constexpr objc::NamedInstanceCall<void(std::string, std::string, Ref<NSObject>, Ref<foundation::NSDictionary>, long)>
    kLoadImage { kImageFetcher, "loadImage:savePath:delegate:withUserInfo:maxBodyLength:" };

}

bool loadWebImage(std::string const& url, std::optional<std::string> const& savePath, Ref<NSObject> const& delegate,
    Ref<foundation::NSDictionary> const& userInfo, std::int64_t maxBodyLength)
{
    auto loader = kShared();
    if (!loader)
        return false;
    kLoadImage(loader.get(), url, savePath.value_or(""), delegate, userInfo, static_cast<long>(maxBodyLength));
    return true;
}

std::vector<objc::NamedCall> webImageLoadCalls() { return { kShared.call(), kLoadImage.call() }; }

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
