#include "services/geolocation/tg_location_server.h"

#include "platform/corelocation/cl_location_manager.h"
#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(TGLocationServer)

void TGLocationServer::defineMethods(objc::ClassBuilder<TGLocationServer>& b)
{
    b.classMethod("authorizedStatus", &TGLocationServer::authorizedStatus);
}

bool TGLocationServer::isLocationServicesEnabled() { return corelocation::CLLocationManager::locationServicesEnabled(); }

std::optional<std::string> TGLocationServer::getSupportCoorType(std::optional<std::string> const&) { return std::nullopt; }

void TGLocationServer::startLocation(bool) { }

int TGLocationServer::authorizedStatus() { return corelocation::CLLocationManager::authorizationStatusOfDevice(); }

void TGLocationServer::addLocations(std::vector<Ref<corelocation::CLLocation>> const& locations)
{
    m_queue.insert(m_queue.end(), locations.begin(), locations.end());
}

Ref<corelocation::CLLocation> TGLocationServer::getFirstLocation() const { return m_queue.empty() ? nullptr : m_queue.front(); }

void TGLocationServer::removeFirstLocation()
{
    if (!m_queue.empty())
        m_queue.pop_front();
}

void TGLocationServer::removeAllLocation() { m_queue.clear(); }

namespace {

Ref<foundation::NSArray> arrayOf(std::vector<Ref<corelocation::CLLocation>> const& locations)
{
    return foundation::NSArray::create(std::vector<Ref<NSObject>>(locations.begin(), locations.end()));
}

}

template<class Report>
void TGLocationServer::report(Report const& report)
{
    auto target = delegate();
    if (auto* typed = dynamic_cast<TGLocationServerDelegete*>(target.get()))
        report(*typed, Ref<TGLocationServer>(this));
}

void TGLocationServer::reportUpdate(std::vector<Ref<corelocation::CLLocation>> const& locations, Ref<TGLocationAddress> address)
{
    report([&](TGLocationServerDelegete& delegate, Ref<TGLocationServer> self) { delegate.didUpdateLocations(self, arrayOf(locations), address); });
}

void TGLocationServer::reportAddressedUpdate(std::vector<Ref<corelocation::CLLocation>> const& locations, Ref<TGLocationAddress> address)
{
    report([&](TGLocationServerDelegete& delegate, Ref<TGLocationServer> self) { delegate.amapDidUpdateLocations(self, arrayOf(locations), address); });
}

void TGLocationServer::reportFailure(Ref<foundation::NSError> error)
{
    report([&](TGLocationServerDelegete& delegate, Ref<TGLocationServer> self) { delegate.didFailWithError(self, error); });
}

void TGLocationServer::reportGeocode(Ref<TGLocationAddress> address, Ref<foundation::NSError> error)
{
    report([&](TGLocationServerDelegete& delegate, Ref<TGLocationServer> self) { delegate.geocodeCompletion(self, address, error); });
}
