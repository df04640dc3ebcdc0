/*
 * Keeps the open position requests in the kit's script objects under generated ids, each filed
 * with its page's frame id. Lookups go by provider name, or by watch id compared ignoring ASCII
 * letter case.
 */
#include "services/geolocation/tg_location_reqest.h"

#include "platform/dispatch/main_thread_check.h"
#include <cctype>
#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(TGLocationReqest)

namespace {

bool sameIgnoringCase(std::string const& a, std::string const& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The cast to unsigned char keeps std::tolower defined for bytes above 127.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}

void TGLocationReqestSet::addLocationRequest(Ref<TGLocationReqest> request, std::string const& frameID)
{
    VX_CHECK_MAIN_THREAD();
    if (!request || request->providerType.empty())
        return;
    // The pre-increment makes the first id "request-1"; the counter never resets, so an id is not
    // reused.
    m_requests.add("request-" + std::to_string(++m_serial), frameID, std::move(request));
}

void TGLocationReqestSet::removeLocationRequest(TGLocationReqest const* request)
{
    VX_CHECK_MAIN_THREAD();
    for (auto const& id : m_requests.ids()) {
        // Matched by address, not by field values; returning right after take avoids walking on
        // past the change.
        if (m_requests.find(id).get() == request) {
            m_requests.take(id);
            return;
        }
    }
}

bool TGLocationReqestSet::sameWatchId(std::string const& a, std::string const& b) { return sameIgnoringCase(a, b); }

Ref<TGLocationReqest> TGLocationReqestSet::getRequestByWathId(std::string const& watchId) const
{
    VX_CHECK_MAIN_THREAD();
    Ref<TGLocationReqest> found;
    if (watchId.empty())
        return found;
    for (auto const& request : m_requests.all()) {
        // There is no break, so a later match overwrites an earlier one.
        if (!request->watchId.empty() && sameIgnoringCase(request->watchId, watchId))
            found = request;
    }
    return found;
}

std::vector<Ref<TGLocationReqest>> TGLocationReqestSet::getLocationReq(std::string const& providerName) const
{
    VX_CHECK_MAIN_THREAD();
    std::vector<Ref<TGLocationReqest>> list;
    for (auto const& request : m_requests.all()) {
        if (request->providerType == providerName)
            list.push_back(request);
    }
    return list;
}

bool TGLocationReqestSet::isReqEmpty(std::string const& providerName) const
{
    VX_CHECK_MAIN_THREAD();
    // An empty name counts as having no requests.
    return providerName.empty() || getLocationReq(providerName).empty();
}
