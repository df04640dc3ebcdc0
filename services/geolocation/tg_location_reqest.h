#pragma once

// One open script request for positions, and the plugin's set of them by provider name. The set
// keeps its requests in the kit (runtime/plugin/script_objects.h), each filed under the page
// that made it, so that a closing page's requests go with it.
//
// Threading: main thread only.

#include "platform/objc/object.h"
#include "runtime/plugin/script_objects.h"

#include <cstdint>
#include <string>
#include <vector>

class TGLocationReqest : public NSObject {
    OBJC_CLASS(TGLocationReqest, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<TGLocationReqest>&) { }

    TGLocationReqest() = default;

    bool isWatchReq { false };
    // The script wants an address.
    bool isGeocode { false };
    std::string providerType;
    std::string JSResponseId;
    // Empty for a single position request.
    std::string watchId;
    std::string coordType;

    // Closed with its page: nothing to end of its own.
    void close() { }
};

class TGLocationReqestSet {
public:
    explicit TGLocationReqestSet(TGPlugin& owner) : m_requests(owner, &TGLocationReqest::close) { }

    // Ignored without a provider name.
    void addLocationRequest(Ref<TGLocationReqest> request, std::string const& frameID);
    // That very request.
    void removeLocationRequest(TGLocationReqest const* request);
    // A watch whose id equals the given one ignoring case; the last found when several do.
    Ref<TGLocationReqest> getRequestByWathId(std::string const& watchId) const;
    // Watch ids compare ignoring letter case.
    static bool sameWatchId(std::string const& a, std::string const& b);
    // A copy of the provider's requests in the order they came, to walk while removing.
    std::vector<Ref<TGLocationReqest>> getLocationReq(std::string const& providerName) const;
    bool isReqEmpty(std::string const& providerName) const;

private:
    runtime::ScriptObjects<TGLocationReqest> m_requests;
    std::uint64_t m_serial { 0 };
};
