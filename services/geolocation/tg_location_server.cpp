#include "services/geolocation/tg_location_server.h"

#include "platform/corelocation/cl_location_manager.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"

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

void TGLocationServer::reportUpdate(std::vector<Ref<corelocation::CLLocation>> const& locations, Ref<TGLocationAddress> address)
{
    constexpr char selector[] = "locationServer:didUpdateLocations:geocodeCompletion:";
    if (auto target = delegate(); target && target->respondsToSelector(selector))
        objc::send<void>(target, selector, Ref<TGLocationServer>(this), arrayOf(locations), std::move(address));
}

void TGLocationServer::reportAddressedUpdate(std::vector<Ref<corelocation::CLLocation>> const& locations, Ref<TGLocationAddress> address)
{
    constexpr char selector[] = "amapLocationServer:didUpdateLocations:geocodeCompletion:";
    if (auto target = delegate(); target && target->respondsToSelector(selector))
        objc::send<void>(target, selector, Ref<TGLocationServer>(this), arrayOf(locations), std::move(address));
}

void TGLocationServer::reportFailure(Ref<foundation::NSError> error)
{
    constexpr char selector[] = "locationServer:didFailWithError:";
    if (auto target = delegate(); target && target->respondsToSelector(selector))
        objc::send<void>(target, selector, Ref<TGLocationServer>(this), std::move(error));
}

void TGLocationServer::reportGeocode(Ref<TGLocationAddress> address, Ref<foundation::NSError> error)
{
    constexpr char selector[] = "locationServer:geocodeCompletion:error:";
    if (auto target = delegate(); target && target->respondsToSelector(selector))
        objc::send<void>(target, selector, Ref<TGLocationServer>(this), std::move(address), std::move(error));
}
