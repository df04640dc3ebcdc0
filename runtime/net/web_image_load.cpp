#include "runtime/net/web_image_load.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/protocol.h"
#include "platform/objc/send.h"

namespace runtime::net {

bool loadWebImage(std::string const& url, std::optional<std::string> const& savePath, Ref<NSObject> const& delegate,
    Ref<foundation::NSDictionary> const& userInfo, std::int64_t maxBodyLength)
{
    auto loader = objc::sendClass<Ref<NSObject>>("TMBCoreImageFetcher", "shared");
    if (!loader)
        return false;
    objc::send(loader, "loadImage:savePath:delegate:withUserInfo:maxBodyLength:", url, savePath.value_or(""), delegate,
        userInfo, static_cast<long>(maxBodyLength));
    return true;
}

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
