#pragma once

// The front of the network module (vexa-net.so: runtime/net's loaders and the XHR plugin, with
// libcurl: cmake/LoadableModules.cmake) for code outside it: an image load. The image loader
// (TMBCoreImageFetcher) is reached by class name, so the module loads with the first image a
// page asks for. The delegate hears as the loader's delegates do
// (runtime/net/tmb_core_image_fetcher.h).
//
// Threading: any thread.

#include "platform/foundation/ns_dictionary.h"
#include "platform/objc/object.h"
#include "platform/objc/protocol.h"
#include "runtime/net/jt_net_request.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace objc {
struct NamedCall;
}

namespace runtime::net {

// How a save path naming a folder names the saved file: after the URL's last part, or after
// the response's suggested name (Content-Disposition, else the URL's); made safe either way.
enum class SaveNaming { byURL, byResponse };

// False, with nothing started, when the loader cannot be found. By default a body may be as
// long as an XHR body.
bool loadWebImage(std::string const& url, std::optional<std::string> const& savePath, Ref<NSObject> const& delegate,
    Ref<foundation::NSDictionary> const& userInfo, std::int64_t maxBodyLength = JTNetRequest::kDefaultMaxBodyLength,
    SaveNaming naming = SaveNaming::byURL);

// "loadImage:withDelegate:withContext:" of the engine's loader (TMBCore's imageLoader): the
// delegate hears "imageLoaded:userInfo:" with the image data, or "imageloadError:userInfo:",
// with the context. False, with nothing started, when there is no loader.
bool loadImageWithContext(NSObject* loader, std::string const& url, Ref<NSObject> const& delegate,
    Ref<foundation::NSDictionary> const& context);

// Every call the loads make, for the test that checks them against the module's classes.
std::vector<objc::NamedCall> webImageLoadCalls();

}

// The delegate protocol "H5CoreImageLoaderDelegate" (both forms of the loaded answer are
// optional), registered on first use.
objc::Protocol* H5CoreImageLoaderDelegateProtocol();
