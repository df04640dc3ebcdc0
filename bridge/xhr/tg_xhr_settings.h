#pragma once

// What an app's manifest "settings" say about its XHR requests:
//   "defSSLActive"  false turns off the certificate and host-name checks of secure
//                   connections; any other value, or none, keeps them on;
//   "xhrBodyLimit"  the most body bytes one response may bring, a positive integer;
//                   JTNetRequest::kDefaultMaxBodyLength when absent or not such a number.
// A plain value; the manifest it is read from is immutable, so reading is safe from any thread.

#include "runtime/net/jt_net_request.h"

#include <cstdint>

class TMBCoreApp;

struct TGXHRSettings {
    bool sslActive { true };
    std::int64_t bodyLimit { JTNetRequest::kDefaultMaxBodyLength };

    static TGXHRSettings of(TMBCoreApp const& app);
};
