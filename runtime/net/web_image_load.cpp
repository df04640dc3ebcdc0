/*
 * Reaches the engine's image loader only through named instance calls, each a class name plus
 * selector string, so code outside the network module needs no link to the loader's class.
 * loadWebImage asks TMBCore for its shared image loader and picks the call by naming mode, while
 * loadImageWithContext takes a loader the caller already holds. webImageLoadCalls lists these
 * calls together with the imageLoader call so they can be checked. The delegate protocol is built
 * and registered once, on first use.
 */
#include "runtime/net/web_image_load.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/named_call.h"
#include "platform/objc/protocol.h"
#include "runtime/engine/tmb_core.h"

namespace runtime::net {

namespace {

constexpr char kImageFetcher[] = "TMBCoreImageFetcher";

// The template signature fixes the order the loader's method receives: URL, save path, delegate,
// user info, then maximum body length.
constexpr objc::NamedInstanceCall<void(std::string, std::string, Ref<NSObject>, Ref<foundation::NSDictionary>, long)>
    kLoadImage { kImageFetcher, "loadImage:savePath:delegate:withUserInfo:maxBodyLength:" };
constexpr objc::NamedInstanceCall<void(std::string, std::string, Ref<NSObject>, Ref<foundation::NSDictionary>, long, bool)>
    kLoadImageNamedByResponse { kImageFetcher, "loadImage:savePath:delegate:withUserInfo:maxBodyLength:namedByResponse:" };
constexpr objc::NamedInstanceCall<void(std::string, Ref<NSObject>, Ref<foundation::NSDictionary>)> kLoadImageWithContext {
    kImageFetcher, "loadImage:withDelegate:withContext:"
};

}

bool loadWebImage(std::string const& url, std::optional<std::string> const& savePath, Ref<NSObject> const& delegate,
    Ref<foundation::NSDictionary> const& userInfo, std::int64_t maxBodyLength, SaveNaming naming)
{
    auto loader = TMBCore::sharedImageLoader();
    if (!loader)
        return false;
    // An absent save path travels as "", which the loader reads as saving nowhere; the length
    // narrows to long because that is the type the named calls carry.
    if (naming == SaveNaming::byResponse)
        kLoadImageNamedByResponse(loader.get(), url, savePath.value_or(""), delegate, userInfo, static_cast<long>(maxBodyLength), true);
    else
        kLoadImage(loader.get(), url, savePath.value_or(""), delegate, userInfo, static_cast<long>(maxBodyLength));
    // True only says the call was made; how the load ends reaches the delegate.
    return true;
}

bool loadImageWithContext(NSObject* loader, std::string const& url, Ref<NSObject> const& delegate,
    Ref<foundation::NSDictionary> const& context)
{
    if (!loader)
        return false;
    kLoadImageWithContext(loader, url, delegate, context);
    return true;
}

std::vector<objc::NamedCall> webImageLoadCalls()
{
    return { TMBCore::imageLoaderCall(), kLoadImage.call(), kLoadImageNamedByResponse.call(), kLoadImageWithContext.call() };
}

}

objc::Protocol* H5CoreImageLoaderDelegateProtocol()
{
    // The function-local static runs this lambda once, even when several threads make the first
    // call together, so the protocol is created and registered a single time.
    static objc::Protocol* const protocol = [] {
        // In "v@:@@q@" the 'q' is the 64-bit image format, sent between the saved path and the
        // user information.
        auto* made = objc::Protocol::create("H5CoreImageLoaderDelegate", {
            { objc::Sel("imageLoaded:imagePath:type:userInfo:"), "v@:@@q@", false, true },
            { objc::Sel("imageLoaded:userInfo:"), "v@:@@", false, true },
            { objc::Sel("imageloadError:userInfo:"), "v@:@@", false, true },
        });
        objc::registerProtocol(made);
        return made;
    }();
    return protocol;
}
