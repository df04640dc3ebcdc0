#pragma once

// An image load asked for by code outside the network module (cmake/LoadableModules.cmake): the
// image loader (TMBCoreImageFetcher) is reached by class name, so the module loads with the
// first image a page asks for. The delegate hears as the loader's delegates do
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

namespace runtime::net {

// False, with nothing started, when the loader cannot be found. By default a body may be as
// long as an XHR body.
bool loadWebImage(std::string const& url, std::optional<std::string> const& savePath, Ref<NSObject> const& delegate,
    Ref<foundation::NSDictionary> const& userInfo, std::int64_t maxBodyLength = JTNetRequest::kDefaultMaxBodyLength);

}

// The delegate protocol "H5CoreImageLoaderDelegate", registered on first use.
objc::Protocol* H5CoreImageLoaderDelegateProtocol();
